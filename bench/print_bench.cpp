// A 60-line bill laid out, rendered and encoded for an 80 mm printer; the paper time of the same
// image at 250 mm/s is reported beside it, to show that the terminal is never the slow part.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench_report.h"
#include "core/models/kot_model.h"
#include "core/order/order_price_summary_model.h"
#include "core/print/bill_layout.h"
#include "printing/document_renderer.h"

namespace {

using namespace kelvora;

PosOrderModel sixtyLineOrder() {
  const TimePoint now = fromLocal({2026, 12, 14, 19, 5, 9});
  auto order = PosOrderModel::createWithWholeTable("S60", OrderType::DINE_IN, now);
  std::vector<ProductQty> lines;
  for (int i = 0; i < 60; ++i) {
    lines.push_back(ProductQty::create("p" + std::to_string(i), "v", "Dish number " + std::to_string(i), "Regular",
                                       100 + i, 100 + i, 1 + i % 4, true, 5, CourseType::MAIN_COURSE));
  }
  // The lines go on a copy of the guest for the KOT, then on the order's own guest as fired
  // products, so the KOT and the guest list carry the same 60 lines.
  auto guest = order.guestList.front();
  guest.pds = lines;
  order.kotList = {KotModel::create("KOT 1", {}, {guest}, now)};
  order.guestList.front().firedPds = lines;
  return order;
}

void BM_Bill60Lines80mm(benchmark::State& state) {
  const PosOrderModel order = sixtyLineOrder();
  BillHeader header;
  header.branchName = "Morvane Central";
  header.branchAddress = "1 Harbour Road";
  header.staffName = "Mira";
  header.clientSubdomain = "central";
  int height = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Price summary, layout, render and encoding are all timed; only the last iteration's image
    // height and job size are reported.
    const auto summary = OrderPriceSummaryModel::fromOrder(order, {});
    const PrintDocument bill = generateBill(order, summary, header);
    const QImage image = renderDocument(bill, captureRatio(PrinterPaperSize::mm80));
    const QByteArray job = encodeImage(image);
    height = image.height();
    bytes = static_cast<std::size_t>(job.size());
    benchmark::DoNotOptimize(job.data());
  }
  // 203 dpi heads print 8 dots per millimetre.
  const double paperMm = height / 8.0;
  state.counters["image_rows"] = height;
  state.counters["job_bytes"] = static_cast<double>(bytes);
  // Rows ÷ 8 gives millimetres, then ÷ 250 mm/s: an image of 1,600 rows is 200 mm, which is 800 ms
  // of paper.
  state.counters["paper_ms_at_250mm_s"] = paperMm / 250.0 * 1000.0;
}
BENCHMARK(BM_Bill60Lines80mm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A QGuiApplication is enough here: the bill is rendered into a QImage.
  QGuiApplication app(argc, argv);
  if (!kelvora::bench::runWithGoals(
          argc, argv,
          {{"BM_Bill60Lines80mm", {"60-line bill laid out, rendered, encoded (80 mm)", kelvora::bench::noGoal()}}}))
    return 1;
  return 0;
}
