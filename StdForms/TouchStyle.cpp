/*
 * Prepares the application for a Turkish touch screen. It sets Turkish as the default locale,
 * loads Qt's own Turkish translations, and applies the Fusion style with a 12 pt font and a style
 * sheet that enlarges buttons, inputs, check boxes, scroll bars, headers and tabs.
 * SetupApplication runs these three steps in that order.
 */
#include "TouchStyle.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace {

// Sizes in pixels for a 1024x768 touch screen: a finger needs about 40 px.
const char *const kStyleSheet = R"(
QWidget { font-size: 12pt; }
QPushButton, QToolButton {
    min-height: 40px; min-width: 64px; padding: 4px 14px;
    border: 1px solid #7a8794; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dfe4ea);
}
QPushButton:pressed, QToolButton:pressed { background: #c3cdd8; }
QPushButton:default { border: 2px solid #2d5d8a; }
QPushButton:disabled, QToolButton:disabled { color: #9aa3ab; background: #eceff2; border-color: #c2c8ce; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit {
    min-height: 36px; padding: 1px 6px; border: 1px solid #7a8794; border-radius: 3px; background: white;
}
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus { border: 2px solid #2d5d8a; }
QLineEdit:disabled, QComboBox:disabled { background: #eceff2; color: #7a838b; }
QComboBox::drop-down { width: 36px; }
QComboBox QAbstractItemView::item { min-height: 36px; }
QCheckBox, QRadioButton { min-height: 36px; spacing: 10px; }
QCheckBox::indicator, QRadioButton::indicator { width: 26px; height: 26px; }
QScrollBar:vertical { width: 26px; }
QScrollBar:horizontal { height: 26px; }
QHeaderView::section { min-height: 32px; padding: 2px 6px; }
QTableView, QTreeView, QListView { gridline-color: #c2c8ce; }
QTabBar::tab { min-height: 34px; padding: 2px 16px; }
QTabBar#PCForms::tab {
    min-height: 34px; padding: 2px 18px; margin: 2px 2px;
    border: 1px solid #7a8794; border-radius: 5px; background: #e6eaef;
}
QTabBar#PCForms::tab:selected { background: #2d5d8a; color: white; }
TPanel[role="title"] {
    background: #2d5d8a; color: white; font-size: 15pt; font-weight: bold;
    border: none; padding: 4px;
}
TPanel[role="buttons"] { background: #e6eaef; border-top: 1px solid #b6bfc8; }
QMessageBox QLabel { font-size: 13pt; }
)";

}  // namespace

bool InstallTurkishTranslator(QApplication &app)
{
    auto *qt = new QTranslator(&app);
    // This load overload tries file names built from the locale, such as qtbase_tr_TR and
    // qtbase_tr, in Qt's translations directory. The app parent keeps the translator alive as long
    // as the application.
    if (qt->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        return true;
    }
    // On failure the unused translator is deleted, and Qt's built-in texts stay untranslated.
    delete qt;
    return false;
}

void ApplyTouchStyle(QApplication &app)
{
    // create returns null when Fusion is unavailable, and the current style then stays.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    QApplication::setFont(font);
    // Set on the application, the sheet reaches every widget, including the TPanel role selectors
    // and the PCForms tab bar.
    app.setStyleSheet(QString::fromLatin1(kStyleSheet));
}

void SetupApplication(QApplication &app)
{
    // Every QLocale built afterwards without arguments is Turkish, so number and date formatting
    // follow Turkish rules.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    InstallTurkishTranslator(app);
    ApplyTouchStyle(app);
}
