// "Aktif Parametreler": the settings this program holds in memory.
//
// Settings read while Sistem/"Parametreleri Hafızada Tut" is on are kept in
// the settings cache of the shared data module and used from there until the
// cache is cleared (the settings editors and the company choice clear it), so
// a value changed in the database on another workstation does not show here
// before that. The window lists what is in force: one row per cached setting,
// with where it comes from (the CONFIG table or an INI file), its section,
// key and value. Passwords and other secrets show "****". The list is read
// only.
//
// The cache keeps its names in lower case; the rows of CONFIG give the names
// back as they are written, an INI value keeps its folded name.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;

namespace activeparams {

struct Entry {
    QString source;   // "CONFIG" or the INI file's name
    QString section;
    QString key;
    QString value;    // "****" for a secret
};

// The cached settings, sorted by source, section and key.
QList<Entry> CachedEntries();

}  // namespace activeparams

class TFAktifParametreler : public QDialog
{
    Q_OBJECT
public:
    explicit TFAktifParametreler(QWidget *parent = nullptr);

    QLabel *LBilgi = nullptr;          // cache on or off, and how many
    QTableWidget *Liste = nullptr;     // Kaynak, Bölüm, Anahtar, Değer
    QPushButton *BtnKapat = nullptr;   // "&Kapat"

    void Fill();
};
