// The terminal program itself: its settings, the store dump and a start without a display.
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "core/json.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

QString programPath() {
  const QString dir = qEnvironmentVariable("KELVORA_BIN_DIR");
  return QDir(dir.isEmpty() ? QStringLiteral("bin") : dir).filePath(QStringLiteral("kelvora-pos"));
}

struct ProgramRun {
  int exitCode;
  QString out;
  QString err;
};

ProgramRun runProgram(const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(programPath(), args);
  EXPECT_TRUE(p.waitForFinished(30000)) << programPath().toStdString();
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(Program, DumpStorePrintsEveryStoredKeyAsOneJsonObject) {
  test::TempDir dir;
  {
    auto store = RecordStore::open(dir.path() / "records.db");
    ASSERT_TRUE(store);
    (*store)->write("CLIENT", "null");
    (*store)->writeList("ORDER_LIST", {R"({"local_id":"o1"})", R"({"local_id":"o2"})"});
    (*store)->write("SERIAL_NO", R"({"orderCountId":2,"kotCountId":0})");
    (*store)->flush();
  }
  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string()), "--dump-store"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  auto dump = parseJson(run.out.toStdString());
  ASSERT_TRUE(dump) << run.out.toStdString();
  const auto& o = dump->as_object();
  EXPECT_EQ(o.size(), 3u);
  EXPECT_TRUE(o.at("CLIENT").is_null());
  EXPECT_EQ(o.at("ORDER_LIST").as_array().at(1).at("local_id"), "o2");
  EXPECT_EQ(o.at("SERIAL_NO").at("orderCountId"), 2);
}

TEST(Program, WithoutADisplayItSaysSoInsteadOfCrashing) {
  test::TempDir dir;
  auto env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string())}, env);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(run.err.contains("no display found")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("xvfb-run")) << run.err.toStdString();
}

TEST(Program, HelpListsTheSettingsAndABadOptionIsRefused) {
  const ProgramRun help = runProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--data-dir", "--api-url", "--windowed", "--dump-store", "--api-idle-timeout",
                             "KELVORA_API_IDLE_TIMEOUT", "--api-max-answer-mb", "KELVORA_API_MAX_ANSWER_MB"}) {
    EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
  }
  const ProgramRun bad = runProgram({"--no-such-option"});
  EXPECT_EQ(bad.exitCode, 2);
  // A limit that does not read as a number is refused rather than turned off.
  for (const char* limit : {"--api-max-answer-mb", "--api-idle-timeout"}) {
    const ProgramRun badLimit = runProgram({limit, "lots"});
    EXPECT_EQ(badLimit.exitCode, 2) << limit;
    EXPECT_TRUE(badLimit.err.contains(QString::fromLatin1(limit))) << badLimit.err.toStdString();
  }
}

TEST(Program, AStoreFromANewerVersionIsNotOpenedNorChanged) {
  test::TempDir dir;
  const auto file = dir.path() / "records.db";
  { ASSERT_TRUE(RecordStore::open(file)); }
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"),
               {QString::fromStdString(file.string()), "UPDATE schema_version SET version = 7"});
  if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0) GTEST_SKIP() << "sqlite3 command not available";
  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string()), "--dump-store"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("newer version")) << run.err.toStdString();
}

}  // namespace
}  // namespace kelvora
