/*
 * Checks that settings and player data start with their defaults, reach the disk when saved and
 * load back unchanged. A sandbox points the process-wide preference store at an empty folder named
 * after the running test, so it has to exist before a record is loaded or saved. What was flushed
 * is read through a second store opened on the same folder, which cannot see values that are
 * merely held in memory. In this file Store is the sandbox type, and Store::Store() is the
 * process-wide store.
 */
#include "PrefsSandbox.h"

#include "engine/core/Log.h"
#include "foundation/AppSettings.h"
#include "foundation/GameSettings.h"
#include "foundation/PlayerData.h"

#include <gtest/gtest.h>

#include <string>

using Mornel::AppSettings;
using Mornel::DateTime;
using Mornel::GameSettings;
using Store = test::PrefsSandbox;

namespace {

TEST(GameSettingsTest, HoldsTheFrameworkConstantsAndSwitchesThatStartOn) {
    EXPECT_EQ(GameSettings::initGems, 20);
    EXPECT_EQ(GameSettings::initLifes, 10);
    EXPECT_EQ(GameSettings::maxLifes, 5);
    EXPECT_EQ(GameSettings::refillLifeTime.hour, 0);
    EXPECT_EQ(GameSettings::refillLifeTime.min, 15);
    EXPECT_EQ(GameSettings::refillLifeTime.sec, 0);
    EXPECT_EQ(GameSettings::refillLifeCostGems, 12);
    EXPECT_FALSE(GameSettings::isSpendLifeEveryGame);
    EXPECT_EQ(GameSettings::costGemsOnContinue, 12);
    EXPECT_EQ(GameSettings::extraMovesOnContinue, 5);
    EXPECT_EQ(GameSettings::extraSecsOnContinue, 30);
    EXPECT_EQ(GameSettings::rewardedGems, 5);
    // Never loaded, so these are the values the object itself starts with.
    const AppSettings fresh;
    EXPECT_TRUE(fresh.enableSound());
    EXPECT_TRUE(fresh.enableVibrate());
}

TEST(AppSettingsTest, ANewInstallHasBothSwitchesOn) {
    Store sandbox;
    AppSettings settings;
    // Both are turned off first, so the true values at the end must come from Load and not from
    // the object's initial state.
    settings.SetEnableSound(false);
    settings.SetEnableVibrate(false);
    // The setters have just written to the store; emptying it brings back the state of a new
    // install.
    Store::Store().DeleteAll();
    settings.Load();
    EXPECT_TRUE(settings.enableSound());
    EXPECT_TRUE(settings.enableVibrate());
}

TEST(AppSettingsTest, EachSwitchPersistsAtOnceAndLoadsBack) {
    // Pointers to the setter and getter let one body check both switches, each against its own
    // key.
    struct Case {
        const char* key;
        void (AppSettings::*set)(bool);
        bool (AppSettings::*get)() const;
    };
    const Case cases[] = {
        {"$enableSound", &AppSettings::SetEnableSound, &AppSettings::enableSound},
        {"$enableVibrate", &AppSettings::SetEnableVibrate, &AppSettings::enableVibrate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Made anew for each case: its constructor empties the folder, so nothing from the
        // previous switch is left.
        Store sandbox;
        AppSettings settings;
        (settings.*c.set)(false);
        EXPECT_FALSE((settings.*c.get)());
        // The fallback of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(sandbox.OnDisk()->GetInt(c.key, -1), 0) << "written and flushed at once";

        // A second object has none of the first one's state, so what it reports after Load came
        // from the store.
        AppSettings nextStartUp;
        nextStartUp.Load();
        EXPECT_FALSE((nextStartUp.*c.get)());

        (settings.*c.set)(true);
        EXPECT_EQ(sandbox.OnDisk()->GetInt(c.key, -1), 1);
        nextStartUp.Load();
        EXPECT_TRUE((nextStartUp.*c.get)());
    }
}

TEST(AppSettingsTest, AnyNonZeroStoredValueReadsAsOn) {
    Store sandbox;
    Store::Store().SetInt("$enableSound", 7);
    Store::Store().SetInt("$enableVibrate", 0);
    AppSettings settings;
    settings.Load();
    EXPECT_TRUE(settings.enableSound());
    EXPECT_FALSE(settings.enableVibrate());
}

class BasePlayerDataTest : public ::testing::Test {
protected:
    // Declared before the record, so the store already points at the test's folder when the record
    // is built, and the sandbox is destroyed after it.
    Store sandbox;
    Mornel::PlayerData record;
};

TEST_F(BasePlayerDataTest, ANewInstallLoadsTheDefaultsAndStampsNow) {
    const std::string before = DateTime::Now().ToText();
    engine::ScopedLogCapture log;
    // Values that differ from the defaults, to show that Load overwrites them even when the store
    // has nothing to offer.
    record.gems = 4;
    record.isNewer = false;
    record.Load();
    const std::string after = DateTime::Now().ToText();
    EXPECT_TRUE(record.isNewer);
    EXPECT_EQ(record.gems, 0);
    EXPECT_EQ(record.lifes, 0);
    EXPECT_EQ(record.restLifeTimeSecs(), 0.0f);
    ASSERT_TRUE(record.exitAppDataTime);
    const std::string stamped = record.exitAppDataTime->ToText();
    // Comparing as text works because the form has fixed widths and goes from year down to second,
    // so its alphabetical order is its order in time. The time must lie between the two moments
    // taken around the load.
    EXPECT_LE(before, stamped);
    EXPECT_LE(stamped, after);
    EXPECT_EQ(Store::Store().GetString("$exitAppDateTime"), stamped) << "the missing time is written";
    // A missing time is normal for a new install and is not logged, unlike a stored time that
    // cannot be read.
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(BasePlayerDataTest, SaveWritesEveryValueFlushesAndLoadsBack) {
    record.Load();
    record.gems = 9;
    record.lifes = 2;
    record.isNewer = false;
    // Replaces the time stamped by Load with a fixed one; Save has to write this value and not the
    // current time.
    record.exitAppDataTime = DateTime{2026, 12, 22, 21, 4, 5};
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which the parts are checked against after
    // the reload.
    record.SetRestLifeTimeSecs(3725.0f);
    record.Save();

    const auto disk = sandbox.OnDisk();
    EXPECT_EQ(disk->GetInt("$gems", -1), 9);
    EXPECT_EQ(disk->GetInt("$lifes", -1), 2);
    EXPECT_EQ(disk->GetInt("$isNewer", -1), 0);
    EXPECT_EQ(disk->GetString("$exitAppDateTime"), "2026-12-22 21:04:05");
    EXPECT_EQ(disk->GetFloat("$restLifeTimeSecs", -1.0f), 3725.0f);

    Mornel::PlayerData next;
    next.Load();
    EXPECT_EQ(next.gems, 9);
    EXPECT_EQ(next.lifes, 2);
    EXPECT_FALSE(next.isNewer);
    EXPECT_EQ(next.exitAppDataTime, (DateTime{2026, 12, 22, 21, 4, 5}));
    EXPECT_EQ(next.restLifeTime().hour, 1);
    EXPECT_EQ(next.restLifeTime().min, 2);
    EXPECT_EQ(next.restLifeTime().sec, 5);
}

TEST_F(BasePlayerDataTest, AStoredRestTimeLoadsAsWholeSecondsInTheSameObject) {
    Store::Store().SetFloat("$restLifeTimeSecs", 125.5f);
    // Holds the address across the load: Load must fill the existing object, so that a reference
    // taken earlier stays valid and shows the new time.
    const Mornel::STime* own = &record.restLifeTime();
    record.Load();
    EXPECT_EQ(&record.restLifeTime(), own);
    EXPECT_EQ(record.restLifeTime().hour, 0);
    EXPECT_EQ(record.restLifeTime().min, 2);
    EXPECT_EQ(record.restLifeTime().sec, 5);
    record.Save();
    // The half second was lost when the time was split into whole parts, so saving writes 125 over
    // the stored 125.5.
    EXPECT_EQ(Store::Store().GetFloat("$restLifeTimeSecs"), 125.0f);
}

TEST_F(BasePlayerDataTest, AnUnreadableExitTimeGivesNowWithOneLogLineAndTheRestLoads) {
    for (const char* text : {"22/12/2026 21:04:05", "", "garbage"}) {
        SCOPED_TRACE(text);
        Store::Store().SetString("$exitAppDateTime", text);
        Store::Store().SetInt("$gems", 6);
        const std::string before = DateTime::Now().ToText();
        // Created anew in each round, so the counts below cover a single load.
        engine::ScopedLogCapture log;
        record.Load();
        const std::string after = DateTime::Now().ToText();
        EXPECT_EQ(log.Count("$exitAppDateTime"), 1);
        EXPECT_EQ(log.Lines().size(), 1u);
        ASSERT_TRUE(record.exitAppDataTime);
        EXPECT_LE(before, record.exitAppDataTime->ToText());
        EXPECT_LE(record.exitAppDataTime->ToText(), after);
        // The bad time does not stop the load: the other values are still read.
        EXPECT_EQ(record.gems, 6);
        // Saving replaces the unreadable text, so the next load finds a time it can parse.
        record.Save();
        EXPECT_TRUE(DateTime::Parse(Store::Store().GetString("$exitAppDateTime"))) << "saved in the readable form";
    }
}

TEST_F(BasePlayerDataTest, SaveBeforeAnyLoadKeepsTheStoredExitTime) {
    Store::Store().SetString("$exitAppDateTime", "2025-01-02 03:04:05");
    // A record that was never loaded has no exit time of its own, and saving it must not blank the
    // stored one. The other values are written with their defaults, hence the 1 for isNewer below.
    record.Save();
    EXPECT_EQ(sandbox.OnDisk()->GetString("$exitAppDateTime"), "2025-01-02 03:04:05");
    EXPECT_EQ(sandbox.OnDisk()->GetInt("$isNewer", -1), 1);
}

TEST_F(BasePlayerDataTest, OnQuitStampsNowAndSaves) {
    record.Load();
    // An old time that must not reach the disk: OnQuit puts the current time in its place before
    // it saves.
    record.exitAppDataTime = DateTime{2020, 1, 1, 0, 0, 0};
    record.gems = 5;
    const std::string before = DateTime::Now().ToText();
    record.OnQuit();
    const std::string after = DateTime::Now().ToText();
    // Opened after OnQuit without a call to Save, so both values show that OnQuit saved and
    // flushed by itself.
    const auto disk = sandbox.OnDisk();
    const std::string stored = disk->GetString("$exitAppDateTime");
    EXPECT_LE(before, stored);
    EXPECT_LE(stored, after);
    EXPECT_EQ(disk->GetInt("$gems", -1), 5);
}

}  // namespace
