// The SDL_mixer device on SDL's silent driver: it decodes the shipped sounds, keeps sources on their
// own channels, and the game's sound calls still record when no device exists.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "support/LogCapture.h"
#include "support/SourceDir.h"

using namespace engine;

namespace {

std::string AssetRoot() { return testsupport::AssetRoot(); }

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A real mixer with no sound card behind it: decoding and channels work, nothing is heard.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device_ = SdlMixerDevice::Create();
        ASSERT_TRUE(device_);
        Audio::SetDevice(device_.get());
        Audio::ClearRecord();
    }
    void TearDown() override {
        Audio::SetDevice(nullptr);
        device_.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    std::shared_ptr<AudioClip> Clip(const std::string& id) {
        handles_.push_back(rt_.Assets().Load<AudioClip>("Assets/GamePlay/Sound/" + id + ".wav"));
        return handles_.back().As<AudioClip>();
    }
    Runtime rt_{RuntimeConfig{.screenWidth = 1080, .screenHeight = 1920, .assetRoot = AssetRoot()}};
    std::unique_ptr<SdlMixerDevice> device_;
    std::vector<AssetHandle> handles_;
};

TEST_F(MixerTest, ShippedSoundsDecodeAndPlay) {
    LogCapture log;
    for (const char* id : {"102", "104", "105", "108", "button_click", "music"}) {
        SCOPED_TRACE(id);
        auto clip = Clip(id);
        ASSERT_TRUE(clip);
        Audio::PlayClipAtPoint(clip, glm::vec3(0), 0.8f);
        EXPECT_TRUE(clip->deviceData) << "not decoded";
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    ASSERT_EQ(Audio::Record().size(), 6u);
    EXPECT_EQ(Audio::Record()[0].address, "Assets/GamePlay/Sound/102.wav");
}

TEST_F(MixerTest, SourcesKeepTheirChannelWhileOneShotsPlay) {
    GameObject* go = GameObject::Create("Music");
    auto* music = go->AddComponent<AudioSource>();
    music->clip = Clip("108");
    music->loop = true;
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    // Many one-shots at once never take the looping source's channel over.
    auto click = Clip("button_click");
    for (int i = 0; i < 40; ++i) Audio::PlayClipAtPoint(click, glm::vec3(0));
    EXPECT_TRUE(music->IsPlaying());
    music->SetVolume(0.2f);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(MixerTest, UndecodableBytesAreRefusedWithAWarning) {
    auto bad = std::make_shared<AudioClip>();
    bad->address = "Assets/GamePlay/Sound/broken.wav";
    bad->data = {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'};
    LogCapture log;
    EXPECT_EQ(device_->StartLoop(*bad, 1.0f, true), -1);
    EXPECT_TRUE(log.ContainsText("cannot decode sound Assets/GamePlay/Sound/broken.wav"));
}

TEST(AudioWithoutDevice, PlaysSilentlyAndStillRecords) {
    Runtime rt{RuntimeConfig{.screenWidth = 1080, .screenHeight = 1920, .assetRoot = AssetRoot()}};
    Audio::SetDevice(nullptr);
    Audio::ClearRecord();
    AssetHandle h = rt.Assets().Load<AudioClip>("Assets/GamePlay/Sound/104.wav");
    Audio::PlayClipAtPoint(h.As<AudioClip>(), glm::vec3(0), 0.5f);
    ASSERT_EQ(Audio::Record().size(), 1u);
    EXPECT_FLOAT_EQ(Audio::Record()[0].volume, 0.5f);
    rt.Assets().Release(h);
}

}  // namespace

namespace {

// SDL's disk driver writes what the mixer sends to the sound card into a file: the level-complete
// screen's sounds all at once (the win fanfare, the reward run, the gem chimes, a button) over the
// music must not reach full scale anywhere.
TEST(MixerRecording, TheLevelCompleteSoundsOverTheMusicNeverReachFullScale) {
    const std::string file = "/tmp/spindle-mix-" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        Runtime rt{RuntimeConfig{.screenWidth = 1080, .screenHeight = 1920, .assetRoot = AssetRoot()}};
        std::unique_ptr<SdlMixerDevice> device = SdlMixerDevice::Create();
        ASSERT_TRUE(device);
        Audio::SetDevice(device.get());
        std::vector<AssetHandle> handles;
        auto clip = [&](const std::string& id) {
            handles.push_back(rt.Assets().Load<AudioClip>("Assets/GamePlay/Sound/" + id + ".wav"));
            return handles.back().As<AudioClip>();
        };
        auto music = clip("music");
        ASSERT_TRUE(music);
        ASSERT_GE(device->StartLoop(*music, 1.0f, true), 0);
        for (const char* id : {"108", "reward_claim", "102", "102", "102", "button_click"})
            Audio::PlayClipAtPoint(clip(id), glm::vec3(0), 1.0f);
        SDL_Delay(1500);
        Audio::SetDevice(nullptr);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    // 16-bit little-endian stereo at 44.1 kHz.
    ASSERT_GT(bytes.size(), 44100u * 2) << "the recording is shorter than half a second";
    int full = 0, peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t s = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8);
        peak = std::max(peak, std::abs(int(s)));
        if (s >= 32767 || s <= -32767) ++full;
    }
    EXPECT_EQ(full, 0);
    EXPECT_GT(peak, 3000) << "nothing was heard";
}

}  // namespace
