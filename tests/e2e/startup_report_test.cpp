// A generated store of many evenings: the terminal starts on it and reports when it is usable.
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "core/json.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

QString binary(const char* name) {
  const QString dir = qEnvironmentVariable("KELVORA_BIN_DIR");
  return QDir(dir.isEmpty() ? QStringLiteral("bin") : dir).filePath(QString::fromLatin1(name));
}

struct Finished {
  int exitCode;
  std::string out, err;
};

Finished run(const char* program, const QStringList& args) {
  QProcess p;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(binary(program), args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program;
  return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

TEST(StartupReport, AGeneratedStoreStartsToItsFirstScreenAndReportsOneJsonLine) {
  test::TempDir dir;
  const QString data = QString::fromStdString(dir.path().string());
  const Finished made = run("kelvora-make-store", {data, QStringLiteral("--orders"), QStringLiteral("300"),
                                                   QStringLiteral("--products"), QStringLiteral("200")});
  ASSERT_EQ(made.exitCode, 0) << made.err;

  // The orders are stored in their usual form, most of them paid, some open.
  auto dump = RecordStore::dumpFile(dir.path() / "records.db");
  ASSERT_TRUE(dump) << dump.error();
  auto parsed = parseJson(*dump);
  ASSERT_TRUE(parsed && parsed->is_object());
  const auto& orders = parsed->as_object().at("ORDER_LIST").as_array();
  ASSERT_EQ(orders.size(), 300u);
  std::size_t open = 0;
  for (const auto& o : orders) open += o.as_object().at("is_paid").as_bool() ? 0 : 1;
  EXPECT_GT(open, 0u);
  EXPECT_LT(open, 30u);
  EXPECT_EQ(parsed->as_object().at("PRODUCT_LIST").as_array().size(), 200u);

  // Nothing answers on this port: the terminal starts without its back office.
  const Finished started =
      run("kelvora-pos", {QStringLiteral("--data-dir"), data, QStringLiteral("--api-url"),
                          QStringLiteral("http://127.0.0.1:9/api"), QStringLiteral("--startup-report")});
  ASSERT_EQ(started.exitCode, 0) << started.err;
  // The report is the one line of its kind (the back-office log may share standard output).
  const auto at = started.out.find("{\"ready_ms\"");
  ASSERT_NE(at, std::string::npos) << started.out;
  EXPECT_EQ(started.out.find("{\"ready_ms\"", at + 1), std::string::npos);
  const auto line = started.out.substr(at, started.out.find('\n', at) - at);
  auto report = parseJson(line);
  ASSERT_TRUE(report && report->is_object()) << started.out;
  const auto& r = report->as_object();
  EXPECT_EQ(r.at("orders").to_number<double>(), 300);
  EXPECT_GT(r.at("ready_ms").to_number<double>(), 0);
  EXPECT_GT(r.at("peak_rss_mb").to_number<double>(), 1);
  // The catalogue and the orders, read off the UI thread, arrived too.
  EXPECT_GT(r.at("catalogue_ms").to_number<double>(), 0);
  EXPECT_GT(r.at("orders_ms").to_number<double>(), 0);
}

}  // namespace
}  // namespace kelvora
