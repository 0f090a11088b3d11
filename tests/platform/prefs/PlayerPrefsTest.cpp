// The preferences file: round trip, corrupt files, and a kill mid-write.
#include "platform/prefs/PlayerPrefs.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

namespace gw {
namespace {

namespace fs = std::filesystem;

struct PlayerPrefsTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("gw-prefs-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file = (dir / "sub" / "prefs.json").string();
    Log log;
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
    void writeFile(const std::string& text) {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(PlayerPrefsTest, ValuesReachTheFileOnlyWhenSavedAndSurviveAReload) {
    {
        PlayerPrefs prefs(file, log);
        prefs.SetInt("level", 3);
        EXPECT_EQ(prefs.GetInt("level"), 3);
        EXPECT_FALSE(fs::exists(file)) << "pending until flushed";
        ASSERT_TRUE(prefs.Save());
        prefs.SetInt("unflushed", 1);
    }
    PlayerPrefs again(file, log);
    EXPECT_EQ(again.GetInt("level"), 3);
    EXPECT_FALSE(again.HasKey("unflushed"));
    EXPECT_EQ(again.GetInt("absent", 7), 7);
    again.DeleteAll();
    again.Save();
    EXPECT_TRUE(PlayerPrefs(file, log).all().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PlayerPrefsTest, CorruptOrForeignFilesAreReportedAndReadAsEmpty) {
    const char* cases[] = {"",
                           "{\"level\": 3",
                           "[1,2,3]",
                           "\xff\xfe garbage",
                           "{\"level\": \"three\", \"ok\": 2}",
                           "{\"big\": 99999999999}",
                           "{\"level\": 18446744073709551615}", // must not wrap to -1
                           "{\"level\": 2147483648}"};
    for (const char* text : cases) {
        writeFile(text);
        log.take();
        PlayerPrefs prefs(file, log);
        EXPECT_FALSE(prefs.HasKey("level")) << text;
        auto lines = log.take();
        ASSERT_FALSE(lines.empty()) << text;
        EXPECT_TRUE(lines[0].error);
    }
    writeFile("{\"level\": \"three\", \"ok\": 2}");
    EXPECT_EQ(PlayerPrefs(file, log).GetInt("ok"), 2) << "good keys of a damaged file are kept";
}

// Every case of a JSON parsing test suite as the preferences file: each reads as what it holds of
// integer values (or as empty, with an error line), and the next save writes a file that reads back.
TEST_F(PlayerPrefsTest, HostileJsonFilesReadAsEmptyOrTheirIntegersAndSaveCleanly) {
    fs::path corpus = std::string(GW_CORPORA_DIR) + "/json-test-suite/test_parsing";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        fs::create_directories(fs::path(file).parent_path());
        fs::copy_file(entry.path(), file, fs::copy_options::overwrite_existing);
        log.take();
        PlayerPrefs prefs(file, log);
        for (const auto& [key, value] : prefs.all()) EXPECT_EQ(prefs.GetInt(key), value);
        prefs.SetInt("level", 4);
        ASSERT_TRUE(prefs.Save());
        log.take();
        PlayerPrefs again(file, log);
        EXPECT_EQ(again.GetInt("level"), 4);
        EXPECT_EQ(again.all(), prefs.all());
        EXPECT_TRUE(log.take().empty()) << "a file the game wrote reads back without complaint";
        ++files;
    }
    EXPECT_GT(files, 300);
}

// A key the file cannot hold (not UTF-8) is refused with an error line; it
// must not make every later save throw and take the game down.
TEST_F(PlayerPrefsTest, AKeyThatIsNotUtf8TextIsRefusedAndSavesGoOn) {
    PlayerPrefs prefs(file, log);
    prefs.SetInt("level", 2);
    prefs.SetInt("bad\xff\xfe", 1);
    EXPECT_FALSE(prefs.HasKey("bad\xff\xfe"));
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(PlayerPrefs(file, log).all(), (std::map<std::string, int>{{"level", 2}}));
}

TEST_F(PlayerPrefsTest, AnUnwritableLocationFailsWithAnErrorLineAndKeepsTheValues) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "x";
    PlayerPrefs prefs((dir / "blocker" / "prefs.json").string(), log);
    prefs.SetInt("level", 2);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(prefs.GetInt("level"), 2);
    EXPECT_TRUE(log.lines().back().error);
}

// A save killed midway leaves its PATH.tmp.PID behind; the next start removes
// every one that no writer holds locked, whatever process now has that id,
// and leaves a live writer's (locked) and other files.
TEST_F(PlayerPrefsTest, TemporariesOfInterruptedSavesAreRemovedAtTheNextStart) {
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    writeFile("{\"level\": 4}");
    const fs::path sub = fs::path(file).parent_path();
    struct Case {
        std::string name;
        bool kept;
    } cases[] = {
        {"prefs.json.tmp." + std::to_string(dead), false},
        {"prefs.json.tmp." + std::to_string(::getpid()), false},
        {"prefs.json.tmp.4194304", false},                        // above any process id
        {"prefs.json.tmp." + std::to_string(::getppid()), false}, // a live process, but not saving
        {"prefs.json.tmp.1", false},
        {"prefs.json.tmp.77", true}, // held locked below: a save in progress
        {"prefs.json.tmp.notes", true},
        {"other.json.tmp." + std::to_string(dead), true},
    };
    for (const auto& c : cases) std::ofstream(sub / c.name) << "{\"level\": 9";
    const int writer = ::open((sub / "prefs.json.tmp.77").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    PlayerPrefs prefs(file, log);
    ::close(writer);
    EXPECT_EQ(prefs.GetInt("level"), 4);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(sub / c.name), c.kept) << c.name;
    EXPECT_TRUE(log.lines().empty());
}

// A writer saving consistent generations is killed at random instants; the
// file must always hold one whole generation (or not exist yet).
TEST_F(PlayerPrefsTest, AKillAtAnyInstantLeavesTheOldOrTheNewContent) {
    std::mt19937 random(1234);
    for (int round = 0; round < 25; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log quiet;
            PlayerPrefs prefs(file, quiet);
            for (int gen = 1;; ++gen) {
                for (int k = 0; k < 40; ++k) prefs.SetInt("key" + std::to_string(k), gen);
                prefs.Save();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        if (!fs::exists(file)) continue;
        std::ifstream in(file);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << "torn file in round " << round;
        ASSERT_EQ(doc.size(), 40u);
        int gen = doc["key0"].get<int>();
        for (auto& [key, value] : doc.items()) ASSERT_EQ(value.get<int>(), gen) << key;
    }
}

} // namespace
} // namespace gw
