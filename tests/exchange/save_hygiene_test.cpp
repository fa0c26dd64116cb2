// Every save of a file (report text, CSV, ODS, XLSX, table file) replaces the file a symbolic
// link names, keeps the old file's permissions, clears what killed saves of the same target left
// behind, and says what the system refused in Portuguese.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/exchange/csv.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "data/table_file.h"
#include "shell/file_io.h"
#include "table_helpers.h"
#include "temp_dir.h"

namespace tolmex::data::exchange {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

struct Writer {
  const char* ext;
  std::function<void(const std::string&)> save;
};

std::vector<Writer> Writers() {
  static const DataTable t = testing::MakeTable(
      {{"Trat", FieldType::ftString, 10}, {"Y", FieldType::ftFloat, 0}},
      {{std::string("A"), 1.5}, {std::string("B"), 2.5}});
  return {
      {".txt", [](const std::string& p) { shell::WriteFileAtomic(p, "relatório\r\n"); }},
      {".csv", [](const std::string& p) { WriteFileAtomic(p, WriteCsv(t)); }},
      {".ods", [](const std::string& p) { WriteFileAtomic(p, WriteOds(t)); }},
      {".xlsx", [](const std::string& p) { WriteXlsx(t, p); }},
      {".fdt", [](const std::string& p) { SaveTableFile(t, p); }},
  };
}

TEST(SaveHygiene, LinksPermissionsAndLeftoversOfKilledSaves) {
  tolmex::testing::TempDir tmp;
  const fs::path dir = tmp.path();
  for (const Writer& w : Writers()) {
    const std::string ext = w.ext;
    const fs::path target = dir / ("alvo" + ext), link = dir / ("ligacao" + ext);
    WriteAll(target, "antigo");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target.filename(), link);
    // Left by killed saves: of this target (removed), of another file and of another pattern
    // (kept).
    const fs::path stale = dir / (".alvo" + ext + ".AbC123");
    const fs::path other = dir / (".outro" + ext + ".AbC123");
    const fs::path notOurs = dir / (".alvo" + ext + ".bak");
    for (const fs::path& p : {stale, other, notOurs}) WriteAll(p, "resto");

    w.save(link.string());

    EXPECT_TRUE(fs::is_symlink(link)) << ext;
    EXPECT_NE(ReadAll(target), "antigo") << ext;
    EXPECT_EQ(ReadAll(link), ReadAll(target)) << ext;
    struct stat sb {};
    ASSERT_EQ(::stat(target.c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 07777, 0640u) << ext;
    EXPECT_FALSE(fs::exists(stale)) << ext;
    EXPECT_TRUE(fs::exists(other)) << ext;
    EXPECT_TRUE(fs::exists(notOurs)) << ext;
    // Nothing else of this save is left in the folder.
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.rfind(".alvo" + ext + ".", 0) == 0 && e.path() != notOurs) << name;
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
  }
}

// Ctrl-C (or a kill) while a save is under way: the process ends by the signal and the
// temporary of the save is gone; the target keeps its old contents.
TEST(SaveHygiene, InterruptRemovesTheTemporaryOfASaveUnderWay) {
  tolmex::testing::TempDir tmp;
  const std::string target = tmp.File("relatorio.txt");
  { std::ofstream(target) << "antigo"; }
  for (int sig : {SIGINT, SIGTERM}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      shell::RemoveTemporariesOnInterrupt();
      const std::string t = shell::CreateTemporaryBeside(target);
      { std::ofstream(t) << "meio"; }
      ::raise(sig);
      _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    int files = 0;
    for (const auto& e : fs::directory_iterator(tmp.path())) {
      ++files;
      EXPECT_EQ(e.path().filename(), "relatorio.txt");
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(ReadAll(target), "antigo");
  }
}

TEST(SaveHygiene, SystemErrorsArePortuguese) {
  // No file can be created in /sys, whoever runs the test.
  for (const Writer& w : Writers()) {
    try {
      w.save(std::string("/sys/tolmex") + w.ext);
      ADD_FAILURE() << w.ext << " saved";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("ermissão negada"), std::string::npos) << w.ext << ": " << what;
      EXPECT_EQ(what.find("denied"), std::string::npos) << what;
    }
  }
  EXPECT_EQ(shell::SystemErrorText(ENOSPC), "Não há espaço no dispositivo");
  EXPECT_EQ(shell::SystemErrorText(EROFS), "Sistema de arquivos somente leitura");
}

}  // namespace
}  // namespace tolmex::data::exchange
