/*
 * Hosts one report design and what it reads: up to six data sets are bound to the sources "frDB"
 * to "frDB6", the design's SQLD and SQLD2 variables become detail queries linked to frDB by MFIELD
 * and DFIELD, and the runners' logo, titles and signer are written into named objects. Bindings()
 * reads the stored sets and link flags only when Prepare runs, so SetDataSet, SetUpDetailQueries
 * and FillStandardObjects must come first. TFFastReport is the same host with four sources and two
 * preset values.
 */
#include "reports/Fr3Host.h"

#include "core/session/BusinessDate.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportGlobals.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TypedSql.h"

#include <QFile>
#include <QFileInfo>

// A QPointer turns null once the host it points to is destroyed, so callers can test it before
// use.
QPointer<TFFastReport3> FFastReport3;

TFFastReport3::TFFastReport3(QObject *parent) : TFFastReport3(6, parent) {}

TFFastReport3::TFFastReport3(int sourceCount, QObject *parent) : QObject(parent), m_sourceCount(sourceCount)
{
    setObjectName(QStringLiteral("FFastReport3"));
    setProperty("caption", QStringLiteral("FastReport3"));
}

TFFastReport3::~TFFastReport3() = default;

QString TFFastReport3::SourceName(int n)
{
    // Any n of 1 or below gives "frDB": 0 and 1 both map to "frDB", 3 maps to "frDB3".
    return n <= 1 ? QStringLiteral("frDB") : QStringLiteral("frDB") + QString::number(n);
}

void TFFastReport3::SetDataSet(int n, TDDSet *dataSet)
{
    // An out-of-range n is ignored without notice, e.g. n = 5 on a four-source TFFastReport.
    if (n < 1 || n > m_sourceCount)
        return;
    m_sets[size_t(n - 1)] = dataSet;
    // A new binding drops any master link; detailQuery sets the link again after binding its
    // query.
    m_linked[size_t(n - 1)] = false;
}

TDDSet *TFFastReport3::DataSet(int n) const
{
    if (n < 1 || n > m_sourceCount)
        return nullptr;
    return m_sets[size_t(n - 1)];
}

bool TFFastReport3::LoadDesign(const QString &path, QString *error)
{
    // FileName is set before loading, so a later SaveDesign targets this path even if the load
    // failed.
    FileName = path;
    return fr.LoadFromFile(path, error);
}

bool TFFastReport3::SaveDesign(QString *error)
{
    return fr.SaveToFile(FileName, error, fr.compressed);
}

void TFFastReport3::detailQuery(TRivuvezDB *db, std::unique_ptr<TDDSet> &query, int source, const QString &statement,
                                bool linked, QStringList *messages)
{
    // Assigning the new query destroys any earlier one in this slot, and SetDataSet below replaces
    // the pointer that still names it.
    query = std::make_unique<TDDSet>(db);
    query->setObjectName(source == 2 ? QStringLiteral("qFRD") : QStringLiteral("QFRD2"));
    query->CommandText = statement;
    QString error;
    bool opened = false;
    // The design's own statement only reads, and never a secret table.
    try {
        // A thrown SqlError becomes the message, so a bad design statement never ends the run.
        opened = typedsql::OpenForReading(query.get(), &error);
    } catch (const SqlError &e) {
        error = e.message();
    }
    if (!opened && messages)
        messages->append(error.isEmpty() ? QStringLiteral("Detay sorgusu açılamadı.") : error);
    // The query is bound even when it failed to open, so the source shows an empty list.
    SetDataSet(source, query.get());
    // The source follows the master only if both field lists were given and the query opened.
    m_linked[size_t(source - 1)] = linked && opened;
}

bool TFFastReport3::SetUpDetailQueries(TRivuvezDB *db, bool second, QStringList *messages)
{
    // Without SQLD nothing is read, and the master and detail fields stay as before.
    if (!fr.HasVariable(QStringLiteral("SQLD")))
        return false;
    m_masterFields = fr.VariableText(QStringLiteral("MFIELD")).trimmed();
    m_detailFields = fr.VariableText(QStringLiteral("DFIELD")).trimmed();
    if (m_masterFields.isEmpty() && messages)
        messages->append(QStringLiteral("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"));
    if (m_detailFields.isEmpty() && messages)
        messages->append(QStringLiteral("Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"));
    const bool linked = !m_masterFields.isEmpty() && !m_detailFields.isEmpty();
    // Both detail lists use the same MFIELD and DFIELD pairing.
    detailQuery(db, qFRD, 2, fr.VariableText(QStringLiteral("SQLD")), linked, messages);
    if (second && fr.HasVariable(QStringLiteral("SQLD2")))
        detailQuery(db, QFRD2, 3, fr.VariableText(QStringLiteral("SQLD2")), linked, messages);
    return true;
}

TFFastReport3::StandardObjects TFFastReport3::RunnerObjects(bool withSigner)
{
    StandardObjects o;
    o.logoObject = QStringLiteral("Picture1");
    o.logoFile = progfolder::ResolvePath(QStringLiteral("LOGO\\LOGO.JPG"));
    // With no FSDM the signer stays empty, and YetkiliAdi is left unchanged.
    if (withSigner && FSDM)
        o.signerName = FSDM->UserFullName;
    return o;
}

void TFFastReport3::FillStandardObjects(const StandardObjects &objects)
{
    // A text put in place of an object's text is printed as it stands: a
    // condition like "TARIH=[01.03.2026]" is no expression.
    auto setText = [this](const QString &name, const QString &text) {
        fr3::Object *o = fr.FindObject(name);
        // A missing object or an object that is not a memo is skipped.
        if (!o || o->kind != fr3::ObjectKind::Memo)
            return;
        o->text = text;
        o->allowExpressions = false;
    };
    if (!objects.logoObject.isEmpty() && !objects.logoFile.isEmpty()) {
        fr3::Object *pic = fr.FindObject(objects.logoObject);
        QFile f(objects.logoFile);
        // A logo file that cannot be opened leaves the design's picture unchanged.
        if (pic && pic->kind == fr3::ObjectKind::Picture && f.open(QIODevice::ReadOnly))
            pic->picture = f.readAll();
    }
    if (objects.firmTitles) {
        setText(QStringLiteral("Unvan1"), GetFirmName());
        setText(QStringLiteral("Unvan2"), CoreValues.StandardTitle2);
    }
    if (objects.conditionAndTitle) {
        // An empty text keeps whatever the design already prints there.
        if (!ReportConditionText.isEmpty())
            setText(QStringLiteral("Kosullar"), ReportConditionText);
        if (!ReportTitleText.isEmpty())
            setText(QStringLiteral("Baslik"), ReportTitleText);
    }
    if (!objects.signerName.isEmpty())
        setText(QStringLiteral("YetkiliAdi"), objects.signerName);
}

QList<fr3::SourceBinding> TFFastReport3::Bindings() const
{
    QList<fr3::SourceBinding> out;
    // Six bindings are always produced; with four sources, frDB5 and frDB6 get nullptr.
    for (int n = 1; n <= 6; ++n) {
        fr3::SourceBinding b(SourceName(n), n <= m_sourceCount ? m_sets[size_t(n - 1)] : nullptr);
        if (n <= m_sourceCount && m_linked[size_t(n - 1)]) {
            b.masterSource = SourceName(1);
            // A value such as "KOD;TARIH" gives two fields; empty parts between separators are
            // dropped.
            b.masterFields = m_masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            b.detailFields = m_detailFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
        out << b;
    }
    return out;
}

bool TFFastReport3::Prepare(fr3::PreparedReport *out, QString *error, const QDateTime &now)
{
    fr3::PrepareOptions options;
    options.now = now;
    // Values is copied at each call, so changes made after Prepare do not affect this report.
    options.values = Values;
    return fr3::PrepareReport(fr, Bindings(), out, error, options);
}

TFFastReport::TFFastReport(QObject *parent) : TFFastReport3(4, parent)
{
    setObjectName(QStringLiteral("FFastReport"));
    setProperty("caption", QStringLiteral("Fast Report"));
}

void TFFastReport::FormCreate()
{
    // Its two settings ("Fast Report": "Bilgi Font Size", "Font-Alan Genislik
    // Katsayisi") steer nothing; the settings catalogue lists them for the editor.
    Values.insert(QStringLiteral("hesaplar"), QString());
    Values.insert(QStringLiteral(" 100B"), qint64(1111));
}
