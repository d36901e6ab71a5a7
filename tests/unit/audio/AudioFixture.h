#pragma once
// Sound clips written as small WAV files into a folder of their own, a running scene for the audio
// sources, and the audio system opened silent or on SDL's dummy device.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AssetLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace test {

// A mono 16-bit 22050 Hz tone of `seconds`.
inline std::string ToneWav(double seconds) {
    constexpr std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
    }
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::AudioSystem::Close();
        engine::AudioSystem::ResetCounters();
        engine::AudioClips::Clear();
        _assets = std::filesystem::path(FLOCKUP_TEST_TMP) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(_assets);
        std::filesystem::create_directories(_assets / "AudioClip");
        WriteClip("Fly1", ToneWav(0.1));
        WriteClip("Dead2", ToneWav(0.2));
        WriteClip("Bg", ToneWav(0.3));
        engine::AssetLoader::Instance().SetRoots({_assets});
        engine::AssetLoader::Instance().SetOverlay({});
        engine::World::Get().RegisterScene(0, "Audio", [](engine::Scene&) {});
        engine::World::Get().LoadSceneNow(0);
    }
    void TearDown() override {
        engine::World::Get().Reset();
        engine::AudioSystem::Close();
        engine::AudioClips::Clear();
    }

    void WriteClip(const std::string& name, const std::string& bytes) {
        std::ofstream(_assets / "AudioClip" / (name + ".wav"), std::ios::binary) << bytes;
    }
    static engine::AudioSource* Source(const std::string& clip = "") {
        engine::SceneObject* o = engine::World::Get().CreateObject("Speaker");
        auto* source = o->AddComponent<engine::AudioSource>();
        if (!clip.empty()) source->SetClip(engine::AudioClips::Load("AudioClip/" + clip));
        return source;
    }
    // Opens SDL's dummy device; false (and the test skips) where even that cannot open.
    static bool OpenDummyDevice() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return engine::AudioSystem::Open();
    }
    // Waits real time, up to `limit` seconds, until `done` holds; true when it did.
    template <typename Fn>
    static bool WaitUntil(Fn&& done, double limit = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine::AudioSystem::Update();
        }
        return true;
    }
    static void Sleep(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        engine::AudioSystem::Update();
    }
    // Real time as a headless run has it: one frame's time at a time.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0f / 60.0f);
    }

    std::filesystem::path _assets;
};

}  // namespace test
