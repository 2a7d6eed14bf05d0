// The host of a report design (the old "FastReport3" window, without a
// window): one design `fr` with the data sources frDB ... frDB6 bound to the
// caller's data sets, the detail queries qFRD, QFRD2 and QFRD3 on the shared
// connection, the standard objects the runners fill, and the values the
// design may name besides its own variables.
//
//     TFFastReport3 host;
//     host.SetDataSet(1, bill);            // frDB
//     host.SetDataSet(2, lines);           // frDB2
//     host.LoadDesign(path, &error);
//     host.FillStandardObjects(TFFastReport3::RunnerObjects());
//     host.Prepare(&report, &error);
//
// The data sources never open, close or move their data sets: the engine
// reads the rows where they are. A detail design names its detail lists in
// its variables: SQLD (the SELECT of the first detail list, frDB2), SQLD2
// (of the second, frDB3), MFIELD (the master's fields) and DFIELD (the
// detail's fields, ";" between several); the detail rows shown under a
// master row are those whose DFIELD values equal the row's MFIELD values.
//
// TFFastReport is the host of the older designs: four data sources, and the
// settings and variables its creation made.
#pragma once

#include "core/base/Clock.h"
#include "reports/Fr3Design.h"
#include "reports/Fr3Engine.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <array>
#include <memory>

class TDDSet;
class TRivuvezDB;

class TFFastReport3 : public QObject
{
    Q_OBJECT
public:
    explicit TFFastReport3(QObject *parent = nullptr);
    ~TFFastReport3() override;

    fr3::Design fr;
    QString TemplateName;       // the text template a conversion builds the design from
    QString FileName;           // the design file (full path) loaded or to be saved
    QString DesignFolder;       // where the designer opens and saves
    QHash<QString, QVariant> Values;   // names the design may use besides its variables

    std::unique_ptr<TDDSet> qFRD, QFRD2, QFRD3;

    // "frDB" for 1, "frDB2" ... "frDB6".
    static QString SourceName(int n);
    int SourceCount() const { return m_sourceCount; }
    // Binds a data set (none: nullptr) to data source n (1-based).
    void SetDataSet(int n, TDDSet *dataSet);
    TDDSet *DataSet(int n) const;

    // Reads a design file into `fr` (FileName is set even when it fails).
    bool LoadDesign(const QString &path, QString *error);
    // Writes `fr` to FileName (compressed when it was read compressed).
    bool SaveDesign(QString *error);

    // The detail lists of a detail design, read on `db`. SQLD goes to qFRD on
    // frDB2 and, when `second`, SQLD2 to QFRD2 on frDB3; both follow the
    // master frDB by MFIELD and DFIELD. A missing MFIELD or DFIELD gives its message in
    // `messages` (the list then shows every row); a statement that fails
    // gives the database's message in `messages` and an empty list.
    // Returns true when the design has SQLD.
    bool SetUpDetailQueries(TRivuvezDB *db, bool second, QStringList *messages);

    // What the standard objects get.
    struct StandardObjects {
        QString logoObject = QStringLiteral("Picture1");   // "LOGO" for the report chooser
        QString logoFile;           // full path; none or missing: the picture is left as it is
        bool firmTitles = true;     // Unvan1 := GetFirmName, Unvan2 := StandardTitle2
        bool conditionAndTitle = true;   // Kosullar, Baslik (when their texts are set)
        QString signerName;         // YetkiliAdi (when not empty)
    };
    // The objects of the runners: "Picture1" with "LOGO\LOGO.JPG", titles,
    // conditions and title; `withSigner`: YetkiliAdi := UserFullName.
    static StandardObjects RunnerObjects(bool withSigner);
    // The texts replace the objects' texts and are printed as they stand.
    void FillStandardObjects(const StandardObjects &objects);

    // The data sources as the engine takes them.
    QList<fr3::SourceBinding> Bindings() const;
    // Lays the report out (now: the moment printed as Date and Time).
    bool Prepare(fr3::PreparedReport *out, QString *error, const QDateTime &now = zclock::Now());

protected:
    TFFastReport3(int sourceCount, QObject *parent);

private:
    void detailQuery(TRivuvezDB *db, std::unique_ptr<TDDSet> &query, int source, const QString &statement, bool linked,
                     QStringList *messages);

    int m_sourceCount = 6;
    std::array<TDDSet *, 6> m_sets{};
    QString m_masterFields, m_detailFields;
    std::array<bool, 6> m_linked{};
};

// The host of the older designs (four data sources). FormCreate reads the
// settings "Fast Report" / "Bilgi Font Size" and "Font-Alan Genislik
// Katsayisi" so they exist, and adds the values "hesaplar" and " 100B" (1111).
class TFFastReport : public TFFastReport3
{
    Q_OBJECT
public:
    explicit TFFastReport(QObject *parent = nullptr);
    void FormCreate();
};

// A host that a window keeps while it is open (a list window's report
// chooser); RunFR3Report uses it instead of a new one while it exists.
extern QPointer<TFFastReport3> FFastReport3;
