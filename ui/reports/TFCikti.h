// "Rapor Çiktisi": the text viewer of expanded reports.
//
// The opener creates it, sets the caption (the report name) and the lines,
// shows it modally and frees it (ShowTextViewer does all of that). The text
// stands in a fixed-pitch font without word wrap; it cannot be edited while
// `ScreenOutputLocked`. Keys (not with Ctrl held) and tool buttons:
//
//   F1 "F1 : Kaydet"   save the lines to a text file (after a question); a
//                      file opened for editing (ShowTextFileEditor) is saved
//                      in place
//   F2 "F2 : Büyüt"    choose the screen font (kept in the workstation settings)
//   F3 "F3 : Aç"       open a text file of the viewer's folder ("Text", or
//                      the folder the opener names) in place of the lines
//   F4 "F4 : Grafik"   print on a page printer (CUPS or PDF, WindowsPrinting.h)
//                      with ESS lines per page in the font size EFB
//   F5 "F5 : Text"     print on a raw printer with the page header pair of the
//                      last expansion
//   F6                 the hint to choose Excel in the report filter window
//   F7                 the mail program; the button "F7 EMail..." mails the text
//   F8 "F8 : Ayarlar"  the output settings window TFPrnSetup
//   F9 "F9 : Kapat"    close
//
// A double click on the tool bar tells the number of lines and about how many
// raw printer pages they fill. The pop-up menu of the text changes the font,
// opens a report or closes the window.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class TFolderFileDialog;
class QFontDialog;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;
namespace Ui {
class TFCikti;
}

class TFCikti : public QDialog
{
    Q_OBJECT
public:
    explicit TFCikti(QWidget *parent = nullptr);
    ~TFCikti() override;

    // Components.
    QPlainTextEdit *M = nullptr;
    QFrame *ToolBar1 = nullptr;
    QToolButton *ToolButton6 = nullptr;    // F1 : Kaydet
    QToolButton *ToolButton9 = nullptr;    // F2 : Büyüt
    QToolButton *ToolButton1 = nullptr;    // F3 : Aç
    QToolButton *ToolButton7 = nullptr;    // F4 : Grafik
    QToolButton *ToolButton4 = nullptr;    // F5 : Text
    QToolButton *ToolButton11 = nullptr;   // F7 EMail...
    QToolButton *ToolButton10 = nullptr;   // F8 : Ayarlar
    QToolButton *ToolButton2 = nullptr;    // F9 : Kapat
    QGroupBox *WinCikti = nullptr;
    QLineEdit *ESS = nullptr;              // lines per page of the page print
    QLineEdit *EFB = nullptr;              // font size of the page print
    QAction *SendMail1 = nullptr;          // "EMail": the text in a new mail
    QFontDialog *FD = nullptr;
    TFolderFileDialog *OD = nullptr;
    QStatusBar *StatusBar = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *FontuDeitir1 = nullptr;       // "Fontu Degistir"
    QAction *RaporA1 = nullptr;            // "Rapor Aç"
    QAction *Kapat1 = nullptr;             // "Kapat"

    void SetLines(const QStringList &lines);
    // The folder whose files F3 offers (the dialog cannot leave it).
    void SetOpenFolder(const QString &folder);
    // The file F1 saves to in place (empty: F1 asks for a file of "Text").
    QString EditedFile;
    QStringList Lines() const;

    // Handlers.
    virtual void FormShow();
    // A key anywhere in the window, seen before the focused control; true
    // consumes it.
    virtual bool FormKeyDown(QKeyEvent *event);
    virtual void ToolButton6Click();    // F1 save
    virtual void ToolButton9Click();    // F2 font
    virtual void ToolButton1Click();    // F3 open
    virtual void ToolButton7Click();    // F4 page printer
    virtual void ToolButton4Click();    // F5 raw printer
    virtual void ToolButton5Click();    // F6
    virtual void ToolButton11Click();   // F7 key: the mail program
    virtual void ToolButton10Click();   // F8 settings
    virtual void ToolButton2Click();    // F9 close
    virtual void FontuDeitir1Click();
    virtual void RaporA1Click();
    virtual void Kapat1Click();
    virtual void ToolBar1DblClick();
    virtual void SendMail1Execute();

    // The screen font of the viewer from a name and a size as stored (9 when
    // the size is not a number).
    static QFont ScreenFont(const QString &name, const QString &size);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFCikti> m_ui;
    bool m_preview = false;
};

// The window's global instance (set while a viewer is open).
extern QPointer<TFCikti> FCikti;

// Creates the viewer with the caption and the lines, shows it modally and
// frees it. `openFolder` (when given) is the folder its F3 offers.
void ShowTextViewer(const QString &caption, const QStringList &lines, const QString &openFolder = QString());

// The program's own text editor for a file of the program folder (the
// editing of language tables, list layouts and the like): the viewer with the
// file's text, editable, F1 saving it in place. A file outside the program
// folder is refused with a message (false).
bool ShowTextFileEditor(const QString &path);
