// Pictures of the report windows on a demo program folder, for checking
// their look without a person at the screen (scripts/screenshots.sh runs it
// under Xvfb after the program's own pictures, on the same folder):
//
//     zivo-reportshots --folder DIR OUTPUT_FOLDER
//
//   21-rapor-sec.png         the report chooser of the product list
//   22-rapor-sor.png         the runners' question
//   23-rapor-onizleme.png    the preview of the product list (several pages)
//   24-adisyon-onizleme.png  the preview of a bill on the shipped bill design
//   25-rapor-tasarimci.png   the designer on the product list design
//   26-cikti-turu.png        the output kind of a list
//   27-liste-secim.png       the check list
//   28-grafik-cubuk.png      the chart window: a week's takings as bars over the days
//   29-grafik-pasta.png      the chart window: takings by product group as a pie
//   30-alan-secimi.png       the field chooser on the product table
//   31-sorgu.png             the report query dialog on a product list report
//   32-rapor-tasarim.png     the SQL report designer: the products run and a template made
//   33-sql-sihirbazi.png     its query builder: products joined to their groups, a condition,
//                            a sort and the statement made
//   34-sorgu-tasarim.png     the report query dialog's design page (the report file)
//
// The messages of the run go to the quiet prompter (answered "no").
#include "reports/DefaultDesigns.h"
#include "reports/Fr3Design.h"
#include "reports/Fr3Engine.h"
#include "reports/Fr3Host.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "reports/MemSet.h"
#include "ui/forms/TFAlanSec.h"
#include "ui/reports/TFFilitre.h"
#include "ui/reports/TFGrafik.h"
#include "ui/reports/TFLCSecim.h"
#include "ui/reports/TFLCTuru.h"
#include "ui/reports/TFRSor.h"
#include "ui/reports/TFRaporOnizle.h"
#include "ui/reports/TFRaporSec.h"
#include "ui/reports/TFRaporTas.h"
#include "ui/reports/TFRaporTasarimci.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TouchStyle.h"
#include "ui/reports/WidgetReportOutputs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

namespace {

// A product list over pages: title, page header, one row per product, the
// total, page numbers.
const char kListDesign[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.5">
 <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
  <TfrxReportTitle Name="ReportTitle1" Top="10" Width="718.11" Height="44">
   <TfrxPictureView Name="LOGO" Left="0" Top="0" Width="80" Height="40"/>
   <TfrxMemoView Name="Unvan1" Left="90" Top="0" Width="400" Height="20" Font.Name="Arial" Font.Height="-13" Font.Style="1" Text=""/>
   <TfrxMemoView Name="Baslik" Left="0" Top="10" Width="718.11" Height="30" Font.Name="Arial" Font.Height="-20" Font.Style="1" HAlign="haCenter" Text="Ürün Listesi"/>
  </TfrxReportTitle>
  <TfrxPageHeader Name="PageHeader1" Top="70" Width="718.11" Height="26">
   <TfrxMemoView Name="H1" Left="0" Top="4" Width="120" Height="20" Color="8388608" Font.Name="Arial" Font.Height="-13" Font.Color="16777215" Font.Style="1" Text="Kod"/>
   <TfrxMemoView Name="H2" Left="123" Top="4" Width="440" Height="20" Color="8388608" Font.Name="Arial" Font.Height="-13" Font.Color="16777215" Font.Style="1" Text="Ürün"/>
   <TfrxMemoView Name="H3" Left="566" Top="4" Width="152.11" Height="20" Color="8388608" Font.Name="Arial" Font.Height="-13" Font.Color="16777215" Font.Style="1" HAlign="haRight" Text="Fiyat"/>
  </TfrxPageHeader>
  <TfrxMasterData Name="MasterData1" Top="110" Width="718.11" Height="20" DataSet="frDB">
   <TfrxMemoView Name="Kod" Left="0" Top="1" Width="120" Height="18" Font.Name="Arial" Font.Height="-13" Highlight.Condition="&lt;Line#&gt; mod 2 = 0" Highlight.Color="15461355" Text="[frDB.&quot;KODU&quot;]"/>
   <TfrxMemoView Name="Adi" Left="123" Top="1" Width="440" Height="18" Font.Name="Arial" Font.Height="-13" Highlight.Condition="&lt;Line#&gt; mod 2 = 0" Highlight.Color="15461355" Text="[frDB.&quot;ADI&quot;]"/>
   <TfrxMemoView Name="Fiyat" Left="566" Top="1" Width="152.11" Height="18" Font.Name="Arial" Font.Height="-13" HAlign="haRight" Highlight.Condition="&lt;Line#&gt; mod 2 = 0" Highlight.Color="15461355" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="#,##0.00" Text="[frDB.&quot;FIYAT&quot;]"/>
  </TfrxMasterData>
  <TfrxFooter Name="Footer1" Top="150" Width="718.11" Height="26">
   <TfrxMemoView Name="Sayi" Left="123" Top="4" Width="440" Height="20" Font.Name="Arial" Font.Height="-13" Font.Style="1" Frame.Typ="4" Text="[COUNT(MasterData1)] ürün"/>
  </TfrxFooter>
  <TfrxPageFooter Name="PageFooter1" Top="200" Width="718.11" Height="26">
   <TfrxMemoView Name="Tarih" Left="0" Top="4" Width="200" Height="18" Font.Name="Arial" Font.Height="-12" DisplayFormat.Kind="fkDateTime" DisplayFormat.FormatStr="dd.mm.yyyy hh:nn" Text="[Now]"/>
   <TfrxMemoView Name="Sayfa" Left="518.11" Top="4" Width="200" Height="18" Font.Name="Arial" Font.Height="-12" HAlign="haRight" Text="Sayfa [Page#] / [TotalPages#]"/>
  </TfrxPageFooter>
 </TfrxReportPage>
</TfrxReport>
)";

QString g_out;
bool g_ok = true;

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget *w, const QString &name)
{
    Settle();
    const QString path = QDir(g_out).filePath(name);
    if (!w->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << Qt::endl;
        g_ok = false;
    }
}

// What the shots share: the product list's folder and design, the data set
// of the products and its view, the report host on them.
struct ShotContext {
    QString folder;
    fr3::Design list;
    TDDSet *products = nullptr;
    TFFastReport3 host;
    QTableView view;
    QString error;
};

// The report chooser of the product list.
bool ShotChooser(ShotContext &c)
{
    TFRaporSec w;
    w.SetFolder(c.folder);
    w.SetPrinters({QStringLiteral("Kasa Yazıcısı"), QStringLiteral("Ofis")});
    w.SetReportHost(&c.host);
    w.SetListView(&c.view, c.products);
    w.resize(620, 520);
    w.show();
    Save(&w, QStringLiteral("21-rapor-sec.png"));
    return true;
}

// The runners' question.
bool ShotQuestion(ShotContext &)
{
    TFRSor w;
    w.SetReportName(QStringLiteral("Ürün Listesi.fr3"));
    w.show();
    Save(&w, QStringLiteral("22-rapor-sor.png"));
    return true;
}

// The preview of the product list.
bool ShotListPreview(ShotContext &c)
{
    fr3::PreparedReport report;
    c.host.fr.CopyFrom(c.list);
    if (!c.host.Prepare(&report, &c.error)) {
        QTextStream(stderr) << c.error << Qt::endl;
        return false;
    }
    TFRaporOnizle w;
    w.resize(1100, 800);
    w.SetReport(report, QStringLiteral("Ürün Listesi.fr3"));
    w.show();
    Save(&w, QStringLiteral("23-rapor-onizleme.png"));
    return true;
}

// The preview of a bill on the shipped bill design.
bool ShotBillPreview(ShotContext &c)
{
    TDDSet bill(FSDM->DB), lines(FSDM->DB);
    bill.CommandText = QStringLiteral("SELECT * FROM ADISYON ORDER BY FISCOUNTER DESC");
    lines.CommandText = QStringLiteral("SELECT ADSSATIR.*,URUN.ADI AS URUNADI FROM ADSSATIR LEFT JOIN URUN ON "
                                       "URUN.KODU=ADSSATIR.URUNKODU ORDER BY FISCOUNTER DESC,COUNTER");
    bill.Open();
    lines.Open();
    TFFastReport3 billHost;
    billHost.SetDataSet(1, &bill);
    billHost.SetDataSet(2, &lines);
    const QString path = progfolder::ResolvePath(QStringLiteral("FR3\\ADISYON.FR3"));
    EnsureDefaultDesign(QStringLiteral("ADISYON.FR3"), path);
    fr3::PreparedReport report;
    if (billHost.LoadDesign(path, &c.error) && billHost.Prepare(&report, &c.error)) {
        TFRaporOnizle w;
        w.resize(900, 800);
        w.SetReport(report, QStringLiteral("ADISYON.FR3"));
        w.CBZoom->setCurrentIndex(w.CBZoom->findText(QStringLiteral("%150")));
        w.show();
        Save(&w, QStringLiteral("24-adisyon-onizleme.png"));
    } else {
        QTextStream(stderr) << c.error << Qt::endl;
        g_ok = false;
    }
    return true;
}

// The designer on the product list design.
bool ShotDesigner(ShotContext &c)
{
    c.host.fr.CopyFrom(c.list);
    c.host.FileName = QDir(c.folder).filePath(QStringLiteral("Ürün Listesi.fr3"));
    TFRaporTasarimci w(c.host);
    w.resize(1240, 800);
    w.show();
    w.Select(QStringLiteral("Adi"));
    Save(&w, QStringLiteral("25-rapor-tasarimci.png"));
    return true;
}

// The output kind of a list.
bool ShotOutputKind(ShotContext &)
{
    TFLCTuru w;
    w.show();
    Save(&w, QStringLiteral("26-cikti-turu.png"));
    return true;
}

// The check list.
bool ShotCheckList(ShotContext &)
{
    TFLCSecim w;
    w.SetItems({QStringLiteral("01 Merkez"), QStringLiteral("02 Sahil"), QStringLiteral("03 Havalimanı")},
               {true, false, true});
    w.show();
    Save(&w, QStringLiteral("27-liste-secim.png"));
    return true;
}

// The chart window over a week's takings (rows kept in memory): bars, then a pie.
bool ShotCharts(ShotContext &)
{
    TMemSet sales;
    sales.Field(QStringLiteral("ZAMAN"), schema::ColType::DateTime)
        .Field(QStringLiteral("GRUP"), schema::ColType::Text)
        .Field(QStringLiteral("TUTAR"), schema::ColType::Float);
    const QDate monday(2026, 12, 7);
    const double takings[] = {8450.5, 7210, 9875.25, 10320, 14980.75, 18240, 16105.5};
    const char *groups[] = {"İçecek", "Yemek", "Tatlı", "Yemek", "İçecek", "Yemek", "Kahvaltı"};
    for (int d = 6; d >= 0; --d)   // stored newest first: the bars stand in the order of the days
        sales.Row({QDateTime(monday.addDays(d), QTime(23, 0)), QString::fromUtf8(groups[d]), takings[d]});
    TFGrafik w(&sales);
    w.resize(1000, 700);
    w.show();
    w.showNormal();
    w.resize(1000, 700);
    Save(&w, QStringLiteral("28-grafik-cubuk.png"));
    w.cbXFields->setCurrentIndex(w.cbXFields->findText(QStringLiteral("GRUP")));
    Save(&w, QStringLiteral("29-grafik-pasta.png"));
    return true;
}

// The field chooser on the product table.
bool ShotFieldChooser(ShotContext &)
{
    TFAlanSec w;
    w.TableName = QStringLiteral("URUN");
    w.resize(620, 460);
    w.show();
    for (const QString &f : {QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("FIYAT")}) {
        w.SrcList->clearSelection();
        const QList<QListWidgetItem *> found = w.SrcList->findItems(f, Qt::MatchFixedString);
        if (!found.isEmpty())
            found.first()->setSelected(true);
        w.IncludeBtnClick();
    }
    w.cbSiralama->setEditText(QStringLiteral("ADI"));
    Save(&w, QStringLiteral("30-alan-secimi.png"));
    return true;
}

// The report query dialog on a product list report.
bool ShotQuery(ShotContext &)
{
    QFile f(progfolder::EnsureFolder(QStringLiteral("Rpr\\")) + QStringLiteral("URUNLER.RPR"));
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("SELECT KODU,ADI,FIYAT FROM URUN WHERE 1=1 ORDER BY KODU\r\n0\r\n"
                               "          ÜRÜN LİSTESİ\r\n Kodu       Adı                  Fiyat\r\n"
                               "{[KODU    ] [ADI                 ] [$FIYAT:N ]}\r\n")
                    .toUtf8());
    f.close();
    TFFilitre w(QStringLiteral("URUNLER.RPR"));
    w.resize(760, 620);
    w.show();
    w.TableCB.at(0)->setCurrentText(QStringLiteral("KODU"));
    w.EDeger.at(0)->setText(QStringLiteral("100"));
    w.EDegerS.at(0)->setText(QStringLiteral("199"));
    w.OrderByEdit->setCurrentText(QStringLiteral("ADI"));
    Save(&w, QStringLiteral("31-sorgu.png"));
    return true;
}

// The SQL report designer: the products run and a template made.
bool ShotReportDesign(ShotContext &)
{
    TFRaporTas w;
    w.resize(1640, 760);
    w.show();
    w.MM->setPlainText(QStringLiteral("SELECT KODU,ADI,FIYAT FROM URUN ORDER BY KODU"));
    w.N2RaporuYkle1Click();
    w.TasarmHazrla1Click();
    Save(&w, QStringLiteral("32-rapor-tasarim.png"));
    return true;
}

// The SQL report designer's query builder.
bool ShotQueryBuilder(ShotContext &)
{
    TFRaporTas w;
    w.resize(1640, 860);
    w.show();
    w.findChild<QTabWidget *>(QStringLiteral("PC"))->setCurrentIndex(1);
    const QString u = w.AddBuilderTable(QStringLiteral("URUN"));
    const QString g = w.AddBuilderTable(QStringLiteral("URUNGRUP"));
    w.AddBuilderJoin({u, QStringLiteral("GRUP"), g, QStringLiteral("KODU"), false});
    w.SetBuilderField(u, QStringLiteral("KODU"), true);
    w.SetBuilderField(u, QStringLiteral("ADI"), true);
    w.SetBuilderField(g, QStringLiteral("ADI"), true);
    w.SetBuilderField(u, QStringLiteral("FIYAT"), true);
    w.fqbGrid1->item(3, 2)->setText(QStringLiteral("> 10"));
    if (auto *sort = qobject_cast<QComboBox *>(w.fqbGrid1->cellWidget(1, 3)))
        sort->setCurrentIndex(1);
    w.Button1Click();
    Save(&w, QStringLiteral("33-sql-sihirbazi.png"));
    return true;
}

// The report query dialog's design page (the report file).
bool ShotQueryDesignPage(ShotContext &)
{
    TFFilitre w(QStringLiteral("URUNLER.RPR"));
    w.resize(900, 620);
    w.show();
    w.PC->setCurrentIndex(1);
    Save(&w, QStringLiteral("34-sorgu-tasarim.png"));
    w.PC->setCurrentIndex(0);
    return true;
}

// The shots in the order they are taken; one that returns false ends the run.
bool (*const kShots[])(ShotContext &) = {
    ShotChooser,
    ShotQuestion,
    ShotListPreview,
    ShotBillPreview,
    ShotDesigner,
    ShotOutputKind,
    ShotCheckList,
    ShotCharts,
    ShotFieldChooser,
    ShotQuery,
    ShotReportDesign,
    ShotQueryBuilder,
    ShotQueryDesignPage,
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZIVO"));
    SetupApplication(app);
    QStringList args = progfolder::TakeProgramArguments(QCoreApplication::arguments());
    if (args.size() != 1) {
        QTextStream(stderr) << "zivo-reportshots --folder DIR OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    g_out = QDir(args.at(0)).absolutePath();
    progfolder::SetDatabaseArguments({});   // the output folder names no database
    QDir().mkpath(g_out);
    TFSDM fsdm;
    if (!fsdm.DataModuleCreate())
        return 1;
    TWidgetReportOutputs outputs;
    SetReportOutputs(&outputs);
    CoreValues.UserLevel = 9;

    TDDSet products(FSDM->DB);
    products.CommandText = QStringLiteral("SELECT KODU,ADI,FIYAT FROM URUN ORDER BY ADI");
    ShotContext c;
    QString &error = c.error;
    if (!products.Open(&error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    c.folder = progfolder::EnsureFolder(QStringLiteral("RPRTSR\\FUrun"));
    const QString &folder = c.folder;
    fr3::Design &list = c.list;
    if (!list.LoadFromData(QByteArray(kListDesign), &error) ||
        !list.SaveToFile(QDir(folder).filePath(QStringLiteral("Ürün Listesi.fr3")), &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    QFile::copy(QDir(folder).filePath(QStringLiteral("Ürün Listesi.fr3")), QDir(folder).filePath(QStringLiteral("Fiyat Etiketi.fr3")));

    c.products = &products;
    c.host.SetDataSet(1, &products);
    c.view.setModel(&products);
    for (const auto shot : kShots)
        if (!shot(c))
            return 1;
    SetReportOutputs(nullptr);
    return g_ok ? 0 : 1;
}
