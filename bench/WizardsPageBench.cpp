// The wizard page's check list on a 20,000-topic project: filling it, a
// keystroke in its search box, a filter over every entry and Select All,
// each with the list shown on the offscreen platform.
//
//   QT_QPA_PLATFORM=offscreen wizards_page_bench

#include "editor/window/WizardsPage.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int TopicCount = 20000;
const char *const Kinds[] = {"class", "property", "method", "event", "See Also"};

std::unique_ptr<TQuillmarkDoc> BigDoc()
{
    auto doc = std::make_unique<TQuillmarkDoc>();
    for (int i = 0; i < TopicCount; ++i) {
        TQMTopic *topic = doc->Topics()->Add();
        topic->SetTopicID(10 + i * 10);
        // Titles out of number order, so sorting by title has work to do.
        topic->SetTitle(
            QStringLiteral("TItem%1 %2").arg((i * 7919) % TopicCount).arg(QLatin1String(Kinds[i % 5])));
    }
    return doc;
}

struct Fixture
{
    std::unique_ptr<TQuillmarkDoc> doc = BigDoc();
    TWizardsPage page;
    Fixture()
    {
        page.resize(792, 500);
        page.show();
        page.RefreshView(*doc);
        QApplication::processEvents();
    }
};

void BM_FillList(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        f.page.RefreshView(*f.doc);
        QApplication::processEvents();
    }
}

void BM_FillListByTitle(benchmark::State &state)
{
    Fixture f;
    f.page.cbSortByWiz()->setChecked(false);
    for (auto _ : state) {
        f.page.RefreshView(*f.doc);
        QApplication::processEvents();
    }
}

void BM_SearchKeystroke(benchmark::State &state)
{
    Fixture f;
    int i = 0;
    for (auto _ : state) {
        // A number near the end, so the search walks most of the list.
        f.page.eIncrementalSearchWiz()->setText(QString::number(TopicCount * 10 - (i++ % 100)));
        QApplication::processEvents();
    }
}

void BM_FilterSelect(benchmark::State &state)
{
    Fixture f;
    f.page.cbTitlePlacement()->setCurrentIndex(2);
    f.page.eKeyword()->setText(QStringLiteral("TItem1"));
    auto *select = f.page.findChild<QPushButton *>(QStringLiteral("btnFilterSelect"));
    for (auto _ : state) {
        select->click();
        QApplication::processEvents();
    }
}

void BM_SelectAll(benchmark::State &state)
{
    Fixture f;
    auto *all = f.page.findChild<QPushButton *>(QStringLiteral("btnSelectAll"));
    for (auto _ : state) {
        all->click();
        QApplication::processEvents();
    }
}

BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillListByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
