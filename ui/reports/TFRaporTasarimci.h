// "Rapor Tasarımcısı": the designer of report designs, on the design of a
// report host (TFFastReport3). It shows the page with its bands in their
// order and their objects in place, the tree of bands and objects, and the
// properties of the object or band chosen:
//
//   objects: name, text, left, top, width, height, font, size, bold, italic,
//            alignment, word wrap, display format (kind and format text);
//   bands:   name, top and height, data source (data bands), condition
//            (group headers).
//
// "Yeni &Metin" adds a memo (named "Memo" + the smallest free number) to the
// band chosen (or the band of the object chosen); "Yeni &Bant" adds a band of
// the kind in the box at the end of the page; "&Sil" removes the object or
// the band (with its objects, after a question). Objects move with the mouse.
// "&Kaydet" writes the design to its file (a new design asks its file name
// inside the design folder); "Ö&nizle" prepares it over the host's data and
// shows it; closing a changed design asks whether to save it. A design's
// script is kept and never run; the window says so.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TFFastReport3;
namespace fr3 {
class Band;
class Object;
}
namespace Ui {
class TFRaporTasarimci;
}

class TFRaporTasarimci : public QDialog
{
    Q_OBJECT
public:
    explicit TFRaporTasarimci(TFFastReport3 &host, QWidget *parent = nullptr);
    ~TFRaporTasarimci() override;

    QPushButton *BtnKaydet = nullptr, *BtnOnizle = nullptr, *BtnMemo = nullptr, *BtnBant = nullptr, *BtnSil = nullptr,
                *BtnKapat = nullptr;
    QComboBox *CBBant = nullptr;
    QLabel *LBetik = nullptr;
    QTreeWidget *TVNesneler = nullptr;
    QScrollArea *SBTasarim = nullptr;
    QLineEdit *EAd = nullptr;
    QPlainTextEdit *MMetin = nullptr;
    QDoubleSpinBox *ESol = nullptr, *EUst = nullptr, *EGenislik = nullptr, *EYukseklik = nullptr;
    QFontComboBox *CBYaziTipi = nullptr;
    QSpinBox *EBoyut = nullptr;
    QCheckBox *CBKalin = nullptr, *CBItalik = nullptr, *CBKaydir = nullptr;
    QComboBox *CBHizala = nullptr, *CBBicimTuru = nullptr, *CBVeri = nullptr;
    QLineEdit *EBicim = nullptr, *EKosul = nullptr;

    // The choice (by name, letter case ignored); false when there is none.
    bool Select(const QString &name);
    fr3::Object *SelectedObject() const { return m_object; }
    fr3::Band *SelectedBand() const { return m_band; }
    bool Modified() const { return m_modified; }
    bool Saved() const { return m_saved; }

    virtual void BtnKaydetClick();
    virtual void BtnOnizleClick();
    virtual void BtnMemoClick();
    virtual void BtnBantClick();
    virtual void BtnSilClick();

    // Moves the chosen object by a distance (the canvas's drag).
    void MoveSelected(double dx, double dy);

    void reject() override;

private:
    void fillTree();
    void showProperties();
    void applyProperties();
    void changed();

    std::unique_ptr<Ui::TFRaporTasarimci> m_ui;
    TFFastReport3 &m_host;
    fr3::Object *m_object = nullptr;
    fr3::Band *m_band = nullptr;
    bool m_modified = false;
    bool m_saved = false;
    bool m_loading = false;
    QString m_shownFamily;   // the font family the box showed for the object
    class Canvas;
    Canvas *m_canvas = nullptr;
};

// Opens the designer modally on the host's design; true when it was saved.
bool ShowReportDesigner(TFFastReport3 &host);
