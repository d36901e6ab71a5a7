#pragma once
// Points the process-wide preference store at an empty folder of its own for one test, and reads
// back what reached the disk through a second store on the same folder.
#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test {

class PrefsSandbox {
public:
    PrefsSandbox() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        folder = std::filesystem::path(FLOCKUP_TEST_TMP) / "prefs-sandbox" / name;
        std::filesystem::remove_all(folder);
        Store().Open(folder);
        Store().DeleteAll();
    }
    ~PrefsSandbox() { Store().DeleteAll(); }
    PrefsSandbox(const PrefsSandbox&) = delete;
    PrefsSandbox& operator=(const PrefsSandbox&) = delete;

    static engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }

    // A fresh store holding what the file on disk holds now.
    std::unique_ptr<engine::PreferenceStore> OnDisk() const {
        auto disk = std::make_unique<engine::PreferenceStore>();
        disk->Open(folder);
        return disk;
    }

    std::filesystem::path folder;
};

}  // namespace test
