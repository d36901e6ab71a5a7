// The real game killed with SIGKILL at random moments while it saves: it toggles the two switches,
// buys and chooses skins, finishes a level on an empty course and toggles again. After every kill the
// preference file must be there, whole, and hold one of the states the game went through (before or
// after the save that was cut short), never a mix of two and never an empty or missing file.
//   FLOCKUP_KILLS      kills to land (default 200)
//   FLOCKUP_KILL_SEED  seed of the kill moments (default: 25, so a failure replays; printed)
#include "../scenario/Run.h"
#include "Spawn.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// Every key a save writes, with a complete starting record: the file never lacks one of them.
const json kStart = {{"$isNewer", 0},     {"$totalGold", 200},  {"$curLevel", 3},      {"$curUseBird", 1},
                     {"$bestScores", 0},  {"$curScores", 0},    {"$unlockBirdIndex", ""}, {"$enableSound", 1},
                     {"$enableVibrate", 1}, {"$gems", 0},       {"$lifes", 0},         {"$restLifeTimeSecs", 0.0},
                     {"$exitAppDateTime", "2026-12-24 20:00:00"}};

// The values of the record as one text, from the file...
std::string FromFile(const json& f) {
    return fmt::format("level {} bird {} score {} best {} gold {} newer {} unlocked [{}] sound {} vibrate {}",
                       f["$curLevel"].get<int>(), f["$curUseBird"].get<int>(), f["$curScores"].get<int>(),
                       f["$bestScores"].get<int>(), f["$totalGold"].get<int>(), f["$isNewer"].get<int>(),
                       f["$unlockBirdIndex"].get<std::string>(), f["$enableSound"].get<int>(),
                       f["$enableVibrate"].get<int>());
}
// ...and from a dump of the game's memory.
std::string FromDump(const json& d) {
    const json& p = d["player"];
    std::string unlocked;
    for (const auto& id : p["unlocked"]) unlocked += id.get<std::string>() + ",";
    return fmt::format("level {} bird {} score {} best {} gold {} newer {} unlocked [{}] sound {} vibrate {}",
                       p["curLevel"].get<int>(), p["curUseBird"].get<int>(), p["curScores"].get<int>(),
                       p["bestScores"].get<int>(), p["totalGold"].get<int>(), p["isNewer"].get<bool>() ? 1 : 0,
                       unlocked, d["settings"]["enableSound"].get<bool>() ? 1 : 0,
                       d["settings"]["enableVibrate"].get<bool>() ? 1 : 0);
}

// Times count from the title; the first title comes up 1.5 s after the start.
std::string SavingScript(const fs::path& quitMarker) {
    scenario::Script s;
    double t = 0.3;
    auto toggles = [&](int n) {
        for (int i = 0; i < n; ++i, t += 0.05) s.At(t, i % 2 == 0 ? "tap soundToggle" : "tap shakeToggle");
    };
    auto shop = [&](std::initializer_list<const char*> rows) {
        for (const char* row : rows) {
            s.At(t, "tap shopButton").At(t + 0.3, std::string("tap ") + row);
            t += 0.6;
        }
    };
    toggles(60);
    shop({"2", "3", "1", "5", "2", "6", "1", "3"});
    // an empty course: a few calls keep the bird up to the finish; continue saves the next level
    const double go = t + 0.5;
    s.At(go, "tap startClick");
    for (double d : {1.0, 1.3, 1.6, 4.0, 7.0}) s.At(go + d, "tap callButton");
    s.At(go + 11, "tap cancelButton").At(go + 19, "tap continueButton");
    t = go + 19 + 1.5 + 0.6;  // the next title
    toggles(40);
    shop({"2", "1"});
    s.At(t + 0.2, "dump " + quitMarker.string()).At(t + 0.3, "quit");
    return scenario::ShiftScript(s.Text(), scenario::kLoadingHold);
}

fs::path EmptyCourse(const fs::path& dir) {
    const std::string nothing = "20|0;-20|0";
    const std::string row = fmt::format("{0},{0},{0},{0},{0},1,0\n", nothing);
    const fs::path overlay = dir / "overlay";
    fs::create_directories(overlay / "Config");
    std::ofstream(overlay / "Config" / "Barrier.csv", std::ios::binary)
        << "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n100,0,0,0,0,0,1,0\n101," + row + "201," +
               row + "301," + row;
    return overlay;
}

void Fresh(const fs::path& data) {
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "prefs.json", std::ios::binary) << kStart.dump(2) << "\n";
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* Kind(const json& v) {
    return v.is_number_integer() ? "int" : v.is_number_float() ? "float" : v.is_string() ? "text" : "other";
}

ino_t Inode(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Whether the child has ended, leaving it to be waited for.
bool Ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

int EnvInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

}  // namespace

TEST(Kills, AfterEveryKillDuringSavesThePreferenceFileIsWholeAndHoldsAStateTheGameWasIn) {
    const fs::path dir = scenario::Workdir("kills");
    const fs::path overlay = EmptyCourse(dir);
    const fs::path script = dir / "script.txt";
    const fs::path marker = dir / "end.json";
    const std::string text = SavingScript(marker);
    std::ofstream(script, std::ios::binary) << text;
    auto args = [&](const fs::path& data, const fs::path& withScript) {
        return std::vector<std::string>{"--headless", "--seed", "7", "--data-dir", data.string(), "--assets",
                                        overlay.string(), "--script", withScript.string(), "--seconds", "60"};
    };

    // The reference: the same run to its end with a dump every frame, so every state the record
    // passes through is known. Headless runs replay exactly for a seed and a script.
    const fs::path series = dir / "series";
    fs::create_directories(series);
    std::string dumped = text;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        dumped += fmt::format("{:.4f} dump {}\n", frame / 60.0, (series / fmt::format("{:05d}.json", frame)).string());
    }
    // Equal times keep their order, so the parse needs the lines sorted by time.
    {
        std::vector<std::pair<double, std::string>> lines;
        std::istringstream in(dumped);
        std::string line;
        while (std::getline(in, line)) lines.emplace_back(std::stod(line), line);
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        dumped.clear();
        for (const auto& [t, l] : lines) dumped += l + "\n";
    }
    const fs::path referenceScript = dir / "reference.txt";
    std::ofstream(referenceScript, std::ios::binary) << dumped;
    Fresh(dir / "reference");
    ASSERT_EQ(reliability::Wait(reliability::Start(args(dir / "reference", referenceScript), (dir / "reference.log").string())), 0)
        << Slurp(dir / "reference.log");
    std::set<std::string> states{FromFile(kStart)};
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(series)) {
        const json d = scenario::ReadJson(entry.path());
        if (!d.is_object() || d["scene"] != 1) continue;
        states.insert(FromDump(d));
        levels = std::max(levels, d["player"]["curLevel"].get<int>());
    }
    const json last = scenario::ReadJson(dir / "reference" / "prefs.json");
    ASSERT_TRUE(last.is_object());
    ASSERT_EQ(last["$curLevel"], 4) << "the reference run finished no level";
    ASSERT_GT(last["$unlockBirdIndex"].get<std::string>().size(), 0u) << "the reference run bought nothing";
    ASSERT_TRUE(states.count(FromFile(last))) << FromFile(last);
    ASSERT_GT(states.size(), 100u);

    // How long a whole run takes here, to spread the kills over it.
    const auto t0 = std::chrono::steady_clock::now();
    Fresh(dir / "timed");
    ASSERT_EQ(reliability::Wait(reliability::Start(args(dir / "timed", script))), 0);
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(FromFile(scenario::ReadJson(dir / "timed" / "prefs.json")), FromFile(last));

    const int wanted = EnvInt("FLOCKUP_KILLS", 200);
    const unsigned seed = static_cast<unsigned>(EnvInt("FLOCKUP_KILL_SEED", 25));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, whole.count());
    int kills = 0, ranOut = 0, unchanged = 0;
    std::set<std::string> seen;
    const fs::path data = dir / "data";
    for (int attempt = 0; kills < wanted && attempt < 3 * wanted; ++attempt) {
        Fresh(data);
        const ino_t before = Inode(data / "prefs.json");
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = reliability::Start(args(data, script));
        // The kill comes at a random moment after the first save (a new file has taken the old one's
        // place), so that it falls among the saves rather than in the start-up.
        while (Inode(data / "prefs.json") == before && !Ended(pid) &&
               std::chrono::steady_clock::now() - started < whole) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        const long left = std::max<long>(1000, (whole - spent).count());
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random) % left));
        const auto killedAt = std::chrono::steady_clock::now() - started;
        ::kill(pid, SIGKILL);
        const int status = reliability::Wait(pid);
        if (status == 128 + SIGKILL) {
            ++kills;
        } else {
            // The run ended before its kill: the machine is quicker now than when the run was timed,
            // so the kills are spread over a shorter stretch from here on.
            ++ranOut;
            whole = std::min(whole, std::chrono::duration_cast<std::chrono::microseconds>(killedAt) * 9 / 10);
        }
        SCOPED_TRACE(fmt::format("attempt {} (seed {}), status {}", attempt, seed, status));
        const fs::path file = data / "prefs.json";
        ASSERT_TRUE(fs::exists(file)) << "the preference file is missing";
        const std::string body = Slurp(file);
        ASSERT_FALSE(body.empty()) << "the preference file is empty";
        const json f = json::parse(body, nullptr, false);
        ASSERT_TRUE(f.is_object()) << "the preference file is not whole:\n" << body;
        for (const auto& [key, value] : kStart.items()) {
            ASSERT_TRUE(f.contains(key)) << key << " is lost:\n" << body;
            ASSERT_EQ(Kind(f[key]), Kind(value)) << key << ":\n" << body;
        }
        const std::string state = FromFile(f);
        ASSERT_TRUE(states.count(state)) << "a state the game never was in (a mix of two saves?): " << state;
        seen.insert(state);
        unchanged += state == FromFile(kStart);
        ASSERT_FALSE(fs::exists(data / "prefs.json.bad"));
    }
    EXPECT_EQ(kills, wanted) << ranOut << " runs ended before their kill";
    std::cout << fmt::format("kills: {} landed ({} runs ended first, seed {}), {} distinct saved states found after "
                             "them, {} at the starting state; {} states in the reference run, {} ms a run\n",
                             kills, ranOut, seed, seen.size(), unchanged, states.size(), whole.count() / 1000);
    RecordProperty("kills", kills);
    RecordProperty("states_seen", static_cast<int>(seen.size()));
}

namespace {

// Waits until the game has dumped `file` whole or has ended; whether the dump is there.
bool AwaitDump(const fs::path& file, pid_t pid) {
    const auto started = std::chrono::steady_clock::now();
    auto whole = [&] { return fs::exists(file) && scenario::ReadJson(file).is_object(); };
    while (!whole() && !Ended(pid) && std::chrono::steady_clock::now() - started < std::chrono::minutes(2)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return whole();
}

// A level finished on the empty course with four birds in the stack (a plain payout of 2), then
// `answer` at the offer; the dump `marker` once the moment to end the game has come. The script's
// last line lies far ahead, so the game waits there until it is ended.
std::string FinishScript(const std::string& answer, double markAt, const fs::path& marker) {
    scenario::Script s;
    s.At(0.3, "tap startClick");
    for (double d : {1.3, 1.6, 1.9, 4.3, 7.3}) s.At(d, "tap callButton");
    if (!answer.empty()) s.At(11.0, answer);
    s.At(markAt, "dump " + marker.string()).At(100000, "dump " + (marker.parent_path() / "never.json").string());
    return scenario::ShiftScript(s.Text(), scenario::kLoadingHold);
}

}  // namespace

// Phones end a game in the background without asking: a finished level is kept from the moment it
// is reached, whichever moment of the finish the end comes at and however it comes.
TEST(Kills, AFinishedLevelIsKeptWhenTheGameIsEndedAtTheOfferDuringTheVideoOrAtTheResult) {
    struct Case {
        const char* name;
        std::string answer;  // at the offer
        double markAt;       // when the game is ended
        int signal;
        int gold;            // the balance then: 200 and the payout
    };
    const std::vector<Case> cases = {
        {"killed at the offer", "", 10.5, SIGKILL, 202},
        {"killed as the double is granted", "tap DoubleButton", 11.02, SIGKILL, 204},
        {"killed during the collection after the double", "tap DoubleButton", 12.0, SIGKILL, 204},
        {"killed at the result", "tap cancelButton", 18.0, SIGKILL, 202},
        {"back at the offer, killed at the result", "key Escape", 18.0, SIGKILL, 202},
        {"SIGTERM at the offer", "", 10.5, SIGTERM, 202},
        {"SIGINT at the result", "tap cancelButton", 18.0, SIGINT, 202},
        {"SIGHUP after the double", "tap DoubleButton", 12.0, SIGHUP, 204},
    };
    const fs::path dir = scenario::Workdir("finish-kills");
    const fs::path overlay = EmptyCourse(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / "data";
        Fresh(data);
        const fs::path marker = dir / "moment.json";
        fs::remove(marker);
        const fs::path script = dir / "finish.txt";
        std::ofstream(script, std::ios::binary) << FinishScript(c.answer, c.markAt, marker);
        const pid_t pid = reliability::Start({"--headless", "--seed", "7", "--data-dir", data.string(), "--assets",
                                              overlay.string(), "--script", script.string()},
                                             (dir / "log.txt").string());
        const bool marked = AwaitDump(marker, pid);
        ::kill(pid, c.signal);
        const int status = reliability::Wait(pid);
        ASSERT_TRUE(marked) << "the game ended before the moment: " << Slurp(dir / "log.txt");
        const json moment = scenario::ReadJson(marker);
        ASSERT_EQ(moment["state"], "Pass") << "the moment is not in the finished run";
        if (c.signal == SIGKILL) {
            EXPECT_EQ(status, 128 + SIGKILL);
        } else {
            EXPECT_EQ(status, 0) << "a signal ends the game as closing its window does: " << Slurp(dir / "log.txt");
        }
        const json f = scenario::ReadJson(data / "prefs.json");
        ASSERT_TRUE(f.is_object());
        EXPECT_EQ(f["$curLevel"], 4);
        EXPECT_EQ(f["$totalGold"], c.gold);
        EXPECT_EQ(f["$bestScores"], moment["player"]["curScores"]);
        EXPECT_EQ(f["$bestRunScores"], moment["player"]["curScores"]);

        // The next start plays the next level with that gold, and its continue banks nothing twice.
        const fs::path after = dir / "after.json";
        std::ofstream(script, std::ios::binary) << scenario::ShiftScript("0.2 dump " + after.string() + "\n0.3 quit\n", scenario::kLoadingHold);
        ASSERT_EQ(reliability::Wait(reliability::Start({"--headless", "--seed", "7", "--data-dir", data.string(),
                                                         "--assets", overlay.string(), "--script", script.string()})),
                  0);
        const json next = scenario::ReadJson(after);
        EXPECT_EQ(next["player"]["curLevel"], 4);
        EXPECT_EQ(next["player"]["totalGold"], c.gold);
    }
}
