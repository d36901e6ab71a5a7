/*
 * Checks how the player record moves between memory and the preference store: Load fills the
 * record, Save banks the run and writes to disk, and Clear stores a new player. The record is one
 * object for the whole process, so its fields outlive a test, while the sandbox empties the store
 * behind it for each one. Tests therefore call Load before they rely on the record's values. What
 * was saved is read through OnDisk(), a second store opened on the same folder, so values held
 * only in memory cannot pass as written.
 */
#include "../foundation/PrefsSandbox.h"

#include "engine/core/Log.h"
#include "game/BestScore.h"
#include "game/PlayerData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Pelto::BestScore;
using Pelto::PlayerData;
using Store = test::PrefsSandbox;

namespace {

class PlayerDataTest : public ::testing::Test {
protected:
    // Declared before the record because members are constructed in order: the store is already
    // open on its empty folder when Instance() is called.
    Store sandbox;
    PlayerData& record = PlayerData::Instance();
};

TEST_F(PlayerDataTest, IsOneRecordForTheWholeProcess) { EXPECT_EQ(&PlayerData::Instance(), &PlayerData::Get()); }

TEST_F(PlayerDataTest, ANewInstallLoadsANewPlayer) {
    // Values a new player does not have, so the checks below fail if Load leaves fields alone when
    // their keys are missing.
    record.curLevel = 9;
    record.curGold = 4;
    record.Load();
    EXPECT_EQ(record.curUseBird, 1);
    EXPECT_EQ(record.curLevel, 1);
    EXPECT_EQ(record.bestScores, 0);
    EXPECT_EQ(record.curScores, 0);
    EXPECT_EQ(record.curGold, 0);
    EXPECT_EQ(record.totalGold, 0);
    EXPECT_EQ(record.unlockBirdIndex(), "");
    EXPECT_TRUE(record.IsNewer());
    EXPECT_EQ(record.Gold(), 0);
}

TEST_F(PlayerDataTest, LoadReadsEveryStoredValue) {
    // Store is an alias of the sandbox class here, so Store::Store() is its accessor for the
    // process-wide store.
    engine::PreferenceStore& store = Store::Store();
    store.SetInt("$curUseBird", 3);
    store.SetInt("$curLevel", 12);
    store.SetInt("$bestScores", 190);
    store.SetInt("$curScores", 140);
    store.SetInt("$totalGold", 77);
    store.SetString("$unlockBirdIndex", "3,5,");
    store.SetInt("$isNewer", 0);
    store.SetInt("$gems", 8);
    // The run's gold is not taken from the store; Load must set it to zero over this 11.
    record.curGold = 11;
    record.Load();
    EXPECT_EQ(record.curUseBird, 3);
    EXPECT_EQ(record.curLevel, 12);
    EXPECT_EQ(record.bestScores, 190);
    EXPECT_EQ(record.curScores, 140);
    EXPECT_EQ(record.curGold, 0) << "a new run earns from nothing";
    EXPECT_EQ(record.totalGold, 77);
    EXPECT_EQ(record.unlockBirdIndex(), "3,5,");
    EXPECT_FALSE(record.IsNewer());
    // Gold() gives the value stored under $gems, 8 here, and not totalGold, which is 77.
    EXPECT_EQ(record.Gold(), 8);
}

// Save adds curGold to totalGold and raises bestScores only when curScores is higher. From 100
// gold and a best of 150, the runs give 107 and 180, then 110 with the best still 180, then 110
// and 181.
TEST_F(PlayerDataTest, SaveBanksTheRunsGoldAndKeepsTheBestScore) {
    struct Run {
        int curGold;
        int curScores;
        int totalGoldAfter;
        int bestScoresAfter;
    };
    record.Load();
    record.totalGold = 100;
    record.bestScores = 150;
    // A finished level, then a later one that scores lower.
    for (const Run& run : {Run{7, 180, 107, 180}, Run{3, 120, 110, 180}, Run{0, 181, 110, 181}}) {
        SCOPED_TRACE(run.curScores);
        record.curGold = run.curGold;
        record.curScores = run.curScores;
        record.Save();
        EXPECT_EQ(record.totalGold, run.totalGoldAfter);
        EXPECT_EQ(record.bestScores, run.bestScoresAfter);
        EXPECT_EQ(record.curGold, run.curGold) << "Save leaves the run's gold as it is";
        // Opened anew after each Save, so it holds what that Save wrote. The default of -1 makes a
        // missing key fail the comparison.
        const auto disk = sandbox.OnDisk();
        EXPECT_EQ(disk->GetInt("$totalGold", -1), run.totalGoldAfter);
        EXPECT_EQ(disk->GetInt("$bestScores", -1), run.bestScoresAfter);
        EXPECT_EQ(disk->GetInt("$curScores", -1), run.curScores);
        // Load is what returns the run's gold to zero; the banked total has to come back
        // unchanged.
        record.Load();  // the next scene load
        EXPECT_EQ(record.curGold, 0);
        EXPECT_EQ(record.totalGold, run.totalGoldAfter);
    }
}

// Load clamps a stored value to the nearest end of its range: levels to 1..kMaxLevel, the bird to
// at least 1, the total gold to at least 0. Each correction logs a single line that names the key.
TEST_F(PlayerDataTest, AStoredValueNoGameCanReachIsBroughtIntoRangeWithOneLine) {
    struct Case {
        const char* key;
        int stored;
        // A pointer to member lets one loop check a different field in each row.
        int PlayerData::*field;
        int loaded;
    };
    const Case cases[] = {
        {"$curLevel", 0, &PlayerData::curLevel, 1},
        {"$curLevel", -5, &PlayerData::curLevel, 1},
        {"$curLevel", INT_MIN, &PlayerData::curLevel, 1},
        {"$curLevel", INT_MAX, &PlayerData::curLevel, PlayerData::kMaxLevel},
        {"$curUseBird", 0, &PlayerData::curUseBird, 1},
        {"$curUseBird", -1, &PlayerData::curUseBird, 1},
        {"$totalGold", -2147483637, &PlayerData::totalGold, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        // Leaves the row's key as the only one stored, so the single log line can only be about
        // that key.
        Store::Store().DeleteAll();
        Store::Store().SetInt(c.key, c.stored);
        engine::ScopedLogCapture log;
        record.Load();
        EXPECT_EQ(record.*c.field, c.loaded);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(c.key), 1);
    }
    // In range, nothing is said.
    Store::Store().DeleteAll();
    // The limits themselves are in range: the highest level and INT_MAX gold must load unchanged
    // and without a log line.
    Store::Store().SetInt("$curLevel", PlayerData::kMaxLevel);
    Store::Store().SetInt("$totalGold", INT_MAX);
    Store::Store().SetInt("$curUseBird", 99);  // whether the shop has it is the manager's to say
    // A capture of its own, opened before Load, so it starts without the lines logged by the rows
    // above.
    engine::ScopedLogCapture log;
    record.Load();
    EXPECT_EQ(record.curLevel, PlayerData::kMaxLevel);
    EXPECT_EQ(record.totalGold, INT_MAX);
    EXPECT_EQ(record.curUseBird, 99);
    EXPECT_TRUE(log.Lines().empty());
}

// The sum is held within 0..INT_MAX. INT_MAX - 5 plus 10 would overflow and stops at INT_MAX,
// INT_MAX - 10 plus 10 reaches it exactly, and 5 plus -10 stops at 0 instead of -5.
TEST_F(PlayerDataTest, GoldAndLevelsStopAtTheLargestWholeNumberInsteadOfWrapping) {
    struct Case {
        int totalGold;
        int curGold;
        int banked;
    };
    const Case cases[] = {{INT_MAX, 10, INT_MAX}, {INT_MAX - 5, 10, INT_MAX}, {INT_MAX - 10, 10, INT_MAX},
                          {100, 7, 107},          {5, -10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.totalGold) + " + " + std::to_string(c.curGold));
        record.Load();
        // Set after Load, which would otherwise replace both values with the total banked by the
        // previous row and a zero run.
        record.totalGold = c.totalGold;
        record.curGold = c.curGold;
        record.Save();
        EXPECT_EQ(record.totalGold, c.banked);
        EXPECT_EQ(sandbox.OnDisk()->GetInt("$totalGold", -1), c.banked);
    }
    record.Load();
    // One below the limit, so the first raise reaches kMaxLevel and the second has to stay there.
    record.curLevel = PlayerData::kMaxLevel - 1;
    record.RaiseLevel();
    EXPECT_EQ(record.curLevel, PlayerData::kMaxLevel);
    record.RaiseLevel();
    EXPECT_EQ(record.curLevel, PlayerData::kMaxLevel);
}

TEST_F(PlayerDataTest, SaveWritesEveryKeyAndFlushes) {
    record.Load();
    record.curUseBird = 4;
    record.curLevel = 6;
    record.AddUnlockBirdIndex("4");
    record.SetIsNewer(false);
    record.Save();
    const auto disk = sandbox.OnDisk();
    EXPECT_EQ(disk->GetInt("$curUseBird", -1), 4);
    EXPECT_EQ(disk->GetInt("$curLevel", -1), 6);
    // Each id is stored with a comma after it, also when it is the only one.
    EXPECT_EQ(disk->GetString("$unlockBirdIndex"), "4,");
    EXPECT_EQ(disk->GetInt("$isNewer", -1), 0);
    // For these keys the test asks only that Save wrote them, not which values they hold.
    EXPECT_TRUE(disk->HasKey("$exitAppDateTime"));
    EXPECT_TRUE(disk->HasKey("$gems"));
    EXPECT_TRUE(disk->HasKey("$lifes"));
    EXPECT_TRUE(disk->HasKey("$restLifeTimeSecs"));
}

TEST_F(PlayerDataTest, ADeathSavesNothingSoTheReloadBringsBackTheLastSave) {
    record.Load();
    record.curScores = 90;
    record.curGold = 5;
    record.Save();
    record.Load();
    record.curScores = 160;  // this run dies: no Save
    record.curGold = 12;
    // Load drops the unsaved 160 points and 12 gold. The score returns to the saved 90, and the
    // total stays at the 5 banked by the one Save.
    record.Load();
    EXPECT_EQ(record.curScores, 90);
    EXPECT_EQ(record.totalGold, 5);
    EXPECT_EQ(record.curGold, 0);
}

// Clear writes a new player straight to disk but changes only the first-run flag in memory, so the
// record and the store disagree until the next Load.
TEST_F(PlayerDataTest, ClearStoresANewPlayerAndLeavesMemoryUntilTheNextLoad) {
    record.Load();
    record.curUseBird = 2;
    record.curLevel = 5;
    record.curScores = 100;
    record.totalGold = 40;
    record.AddUnlockBirdIndex("2");
    record.SetIsNewer(false);
    record.Save();
    // The store has no best run score yet, so the offer must be accepted. It is asserted because
    // the zero expected after Clear would prove little if no score had been stored.
    ASSERT_TRUE(BestScore::Offer(150));

    record.Clear();
    const auto disk = sandbox.OnDisk();
    EXPECT_EQ(disk->GetInt(BestScore::kKey, -1), 0) << "the best run score goes with the rest";
    EXPECT_EQ(disk->GetInt("$curUseBird", -1), 1);
    EXPECT_EQ(disk->GetInt("$curLevel", -1), 1);
    EXPECT_EQ(disk->GetInt("$bestScores", -1), 0);
    EXPECT_EQ(disk->GetInt("$curScores", -1), 0);
    EXPECT_EQ(disk->GetInt("$totalGold", -1), 0);
    // The default differs from the expected text, so a key that was deleted instead of written
    // would show.
    EXPECT_EQ(disk->GetString("$unlockBirdIndex", "x"), "");
    EXPECT_EQ(disk->GetInt("$isNewer", -1), 1);
    EXPECT_TRUE(record.IsNewer());
    EXPECT_EQ(record.curLevel, 5) << "memory keeps its values";
    EXPECT_EQ(record.unlockBirdIndex(), "2,");

    record.Load();
    EXPECT_EQ(record.curLevel, 1);
    EXPECT_EQ(record.unlockBirdIndex(), "");
    EXPECT_TRUE(record.IsNewer());
}

// Save writes what memory holds, so without a Load in between it undoes Clear: bird, level, gold
// and unlock list all return, and the best score is 100 again. Only the flag differs, because
// Clear also set it in memory.
TEST_F(PlayerDataTest, ClearThenSaveWithoutLoadWritesTheOldValuesBackWithTheFirstRunFlagSet) {
    record.Load();
    record.curUseBird = 2;
    record.curLevel = 5;
    record.curScores = 100;
    record.totalGold = 40;
    record.AddUnlockBirdIndex("2");
    record.SetIsNewer(false);
    record.Save();

    record.Clear();
    record.Save();
    const auto disk = sandbox.OnDisk();
    EXPECT_EQ(disk->GetInt("$curUseBird", -1), 2);
    EXPECT_EQ(disk->GetInt("$curLevel", -1), 5);
    EXPECT_EQ(disk->GetInt("$bestScores", -1), 100);
    EXPECT_EQ(disk->GetInt("$totalGold", -1), 40);
    EXPECT_EQ(disk->GetString("$unlockBirdIndex"), "2,");
    EXPECT_EQ(disk->GetInt("$isNewer", -1), 1);
}

// Adding an id already in the list neither repeats nor moves it. Adding 1 after 12 must still
// append, because 1 is only part of the piece 12.
TEST_F(PlayerDataTest, TheUnlockListKeepsEachSkinOnceInUnlockOrder) {
    record.Load();
    struct Step {
        const char* add;
        const char* text;
    };
    const Step steps[] = {{"3", "3,"}, {"3", "3,"}, {"12", "3,12,"}, {"1", "3,12,1,"}, {"12", "3,12,1,"}};
    for (const Step& step : steps) {
        record.AddUnlockBirdIndex(step.add);
        EXPECT_EQ(record.unlockBirdIndex(), step.text) << "after adding " << step.add;
    }
    record.Save();
    EXPECT_EQ(sandbox.OnDisk()->GetString("$unlockBirdIndex"), "3,12,1,");
}

// The list is split at its commas and an id must equal a whole piece, with case and spaces
// counting. "3,12," gives 3, 12 and an empty piece after the last comma, which is why the empty id
// is found. An id that contains a comma, such as "1,2", can never equal a piece.
TEST_F(PlayerDataTest, ContainIndexComparesWholePieces) {
    struct Case {
        const char* list;
        const char* id;
        bool contained;
    };
    const Case cases[] = {
        {"3,12,", "1", false}, {"3,12,", "12", true}, {"3,12,", "3", true},  {"3,12,", "2", false},
        {"3,12,", "", true},   {"", "", true},        {"", "1", false},      {"3,12,", "3,", false},
        {"a,B,", "b", false},  {"3,12,", " 3", false}, {"7", "7", true},     {"1,2,", "1,2", false},
    };
    for (const Case& c : cases) {
        // The list goes in through the store and Load, so it can take forms that adding ids would
        // not give, such as "7" without its comma.
        Store::Store().SetString("$unlockBirdIndex", c.list);
        record.Load();
        EXPECT_EQ(record.ContainIndex(c.id), c.contained) << "\"" << c.id << "\" in \"" << c.list << "\"";
    }
}

TEST_F(PlayerDataTest, AnIdWithACommaIsStoredAsGivenAndSplitsLater) {
    record.Load();
    record.AddUnlockBirdIndex("4,6");
    // The comma inside the id is not escaped, so the list now reads as two ids, 4 and 6, and the
    // id as it was given is no longer found.
    EXPECT_EQ(record.unlockBirdIndex(), "4,6,");
    EXPECT_TRUE(record.ContainIndex("4"));
    EXPECT_TRUE(record.ContainIndex("6"));
    EXPECT_FALSE(record.ContainIndex("4,6"));
    record.AddUnlockBirdIndex("");
    EXPECT_EQ(record.unlockBirdIndex(), "4,6,") << "the empty id counts as present";
}

TEST_F(PlayerDataTest, OnQuitStampsTheExitTimeAndSavesEverything) {
    Store::Store().SetString("$exitAppDateTime", "2020-01-01 00:00:00");
    record.Load();
    record.curGold = 2;
    record.curLevel = 3;
    // Taken before OnQuit, so the new stamp cannot be earlier; equal texts are allowed because
    // both may be made within the same second. The old 2020 stamp would fail the comparison if it
    // were left in place.
    const std::string before = Mornel::DateTime::Now().ToText();
    record.OnQuit();
    const auto disk = sandbox.OnDisk();
    EXPECT_LE(before, disk->GetString("$exitAppDateTime"));
    EXPECT_EQ(disk->GetInt("$curLevel", -1), 3);
    // Quitting banks the run's gold as Save does: 0 stored plus the 2 earned.
    EXPECT_EQ(disk->GetInt("$totalGold", -1), 2);
}

}  // namespace
