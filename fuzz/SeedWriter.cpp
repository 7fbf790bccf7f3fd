// Writes the fuzz targets' seed files with the project's own writers, so the seeds follow the formats
// as they are written today: records of every test shape and of the game's classes, preference files,
// PNG images, leaderboard files, waves store files. Sound seeds come from the codec library the decoder
// reads with. Each seed is checked with its reader before it is kept. Usage: fuzz_seeds OUT_DIR
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/decode/AudioDecoder.h"
#include "engine/core/DataPaths.h"
#include "engine/core/StaticState.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/render/Texture2D.h"
#include "engine/services/social/LeaderboardFile.h"
#include "flow/sound/SoundSettings.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/RecordClasses.h"
#include "game/progress/GameSaveRecord.h"
#include "tests/engine/persist/nrbf/StreamBuilder.h"
#include "tests/engine/persist/nrbf/TestRecords.h"
#include "waves/core/PrefsStoreFile.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Replaces any file already at the path and writes the bytes as they are, since binary mode keeps
// line ends untranslated. The folder must exist, because an output stream does not create it. A
// failed open also ends at the check: the stream is then in a failed state and good() is false.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
}

// Gathers named byte streams from three sources (the test shapes, two default records, two streams
// built by hand) and sends them through one loop that decodes each before writing it. The name
// becomes the file name, so two seeds with one name would leave only the later file.
void WriteRecords(const fs::path& folder) {
    fuzz::RegisterRecordClasses();
    std::vector<std::pair<std::string, Bytes>> seeds;
    for (const eng::test::Shape& shape : eng::test::Shapes())
        seeds.emplace_back(shape.name, eng::nrbf::Encode(shape.sample()));
    seeds.emplace_back("game-save-defaults", eng::nrbf::Encode(game::GameSaveRecord{}));
    seeds.emplace_back("sound-settings-defaults", eng::nrbf::Encode(flow::SoundSettings{}));

    // Layouts the writer does not make but the reference formatter may: a string before the root
    // referred back to, an object array of inline records (the second by class id), a record shared by
    // two elements, a class array of strings with a null run.
    using eng::test::StreamBuilder;
    StreamBuilder s;
    s.Header().LibraryRecord().String(20, "Shared");
    s.U8({0x05}).I32(1).Text("WorldMapProgress").I32(5);
    s.Texts({"InitialMaximumLives", "InitialCurrentLives", "MaximumLives", "CurrentLives", "Scenes"});
    s.U8({0, 0, 0, 0, 4}).U8({8, 8, 8, 8}).Text("WorldMapScene[]").I32(2).I32(2);
    s.I32(1).I32(2).I32(3).I32(4).Reference(3);
    // The array has id 3, which the root's last member has already referred to, and announces five
    // elements. They follow in order: inline record 4, record 6, a null, a reference back to 4,
    // and record 8. Adding or dropping an element means changing the 5 as well.
    s.U8({0x10}).I32(3).I32(5);
    s.U8({0x05}).I32(4).Text("WorldMapScene").I32(4);
    s.Texts({"SceneName", "LevelComplete", "LevelUnlocked", "CollectedStars"});
    s.U8({1, 0, 0, 7}).U8({1, 1, 1}).I32(2);
    // The first element takes its name from string 20, written before the root, and carries its
    // own two-flag array as object 5, which the last element refers to again.
    s.Reference(20).U8({1, 0}).U8({0x0F}).I32(5).I32(2).U8({1}).U8({0, 1});
    // Records 6 and 8 name class id 4 instead of repeating its member names and types, so their
    // values must come in record 4's member order: name, two flags, array. Here the array is a
    // null.
    s.U8({0x01}).I32(6).I32(4).String(7, "Own").U8({0, 1}).U8({0x0A});
    s.U8({0x0A}).Reference(4);
    s.U8({0x01}).I32(8).I32(4).Reference(20).U8({1, 1}).Reference(5);
    seeds.emplace_back("crafted-references", s.End().bytes);

    StreamBuilder inventory;
    inventory.Header().LibraryRecord();
    inventory.U8({0x05}).I32(1).Text("SerializedInventory").I32(6);
    inventory.Texts({"RecordVersion", "RecordName", "InventoryType", "DrawContentInInspector", "ContentType",
                     "ContentQuantity"});
    inventory.U8({0, 1, 0, 0, 6, 7}).U8({8, 8, 1, 8}).I32(2);
    inventory.I32(2).String(3, "Bag").I32(1).U8({1}).Reference(4).Reference(5);
    // Six elements are announced and the null runs count toward them: one reference to "Bag",
    // three nulls, "Rope", then one more null from the next line, 1 + 3 + 1 + 1 = 6.
    inventory.U8({0x07}).I32(4).U8({0}).I32(1).I32(6).U8({1}).Reference(3).U8({0x0D, 3}).String(6, "Rope");
    inventory.U8({0x0E}).I32(1);
    inventory.U8({0x07}).I32(5).U8({0}).I32(1).I32(2).U8({0, 8}).I32(10).I32(-20);
    seeds.emplace_back("crafted-class-arrays", inventory.End().bytes);

    for (const auto& [name, bytes] : seeds) {
        const eng::nrbf::DecodeResult decoded = eng::nrbf::Decode(bytes);
        // The seed's name and the reader's reason are printed before the check, so a failure shows
        // which seed was refused.
        if (!decoded) std::fprintf(stderr, "%s: %s\n", name.c_str(), decoded.error.ToString().c_str());
        FUZZ_CHECK(decoded);
        WriteFile(folder / (name + ".bin"), bytes);
    }
}

// Fills the real preference store once per seed, lets it save itself, and copies the saved file
// out under the seed's name. The fill functions capture nothing, which is what lets them convert
// to plain function pointers.
void WritePreferences(const fs::path& folder) {
    struct Seed {
        const char* name;
        void (*fill)();
    };
    const Seed seeds[] = {
        {"empty", [] {}},
        {"every-type",
         [] {
             eng::PlayerPrefs::SetInt("Player1_Lives", -3);
             eng::PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
             eng::PlayerPrefs::SetFloat("MasterVolume", 0.75f);
             // Below the smallest normal float (about 1.18e-38), so this is a subnormal value.
             eng::PlayerPrefs::SetFloat("tiny", 1e-40f);
             eng::PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
             eng::PlayerPrefs::SetFloat("-inf", -std::numeric_limits<float>::infinity());
             eng::PlayerPrefs::SetString("Language", "English");
             // The key holds a tab, a backslash and a line break; the value holds a CR LF pair,
             // two control bytes and a two-byte UTF-8 letter. The space after \x7F also ends that
             // escape: c, a and f are hex digits and would otherwise be read into it.
             eng::PlayerPrefs::SetString("tab\tkey\\with\nescapes", "line\r\nbreak \x01 \x7F caf\xC3\xA9");
             eng::PlayerPrefs::SetString("", "");
         }},
    };
    for (const Seed& seed : seeds) {
        // The root is set after the reset and before the first use of the store, so clearing and
        // saving work in the scratch folder.
        eng::ResetStaticState();
        eng::DataPaths::SetRoot(fuzz::ScratchFolder());
        // The seeds share one scratch folder, so the store is emptied before each fill; a seed
        // then holds its own entries alone.
        eng::PlayerPrefs::DeleteAll();
        seed.fill();
        eng::PlayerPrefs::Save();
        // copy_file throws when its source is missing, so Save must have produced a file by now,
        // for the empty seed too.
        fs::copy_file(eng::PlayerPrefs::FilePath(), folder / (std::string(seed.name) + ".txt"),
                      fs::copy_options::overwrite_existing);
    }
    eng::ResetStaticState();
}

// Paints a small pattern into a texture of each size and format, encodes it as PNG and keeps the
// bytes once they load again. The check covers the loading, not the pixel values.
void WriteImages(const fs::path& folder) {
    struct Seed {
        const char* name;
        int width;
        int height;
        eng::TextureFormat format;
    };
    const Seed seeds[] = {
        {"1x1", 1, 1, eng::TextureFormat::RGBA32},
        {"5x3", 5, 3, eng::TextureFormat::RGBA32},
        {"16x16-argb", 16, 16, eng::TextureFormat::ARGB32},
        {"7x2-alpha", 7, 2, eng::TextureFormat::Alpha8},
    };
    for (const Seed& seed : seeds) {
        eng::Texture2D texture;
        texture.Reinitialize(seed.width, seed.height, seed.format);
        for (int y = 0; y < seed.height; ++y) {
            for (int x = 0; x < seed.width; ++x) {
                // The casts keep the low eight bits, so the wider image wraps: at x = 15 red is
                // 451 - 256 = 195, and at y = 15 green is 600 - 512 = 88. Alpha falls from 255 at
                // x = 0 to 120 at x = 15 without wrapping.
                texture.SetPixel32(
                    x, y,
                    eng::Color32(static_cast<std::uint8_t>(x * 30 + 1), static_cast<std::uint8_t>(y * 40),
                                 static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x * 9)));
            }
        }
        const Bytes png = texture.EncodeToPNG();
        eng::Texture2D check;
        FUZZ_CHECK(check.LoadImage(png));
        WriteFile(folder / (std::string(seed.name) + ".png"), png);
    }
}

// Writes one short sine per container and codec, then decodes the finished file. A format the
// library cannot write is skipped, so the folder may hold fewer files than the table has rows; a
// file that was written but does not decode ends the run.
void WriteSounds(const fs::path& folder) {
    struct Seed {
        const char* name;
        int format;
        int channels;
        int rate;
    };
    const Seed seeds[] = {
        {"pcm16-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000},
        {"float-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050},
        {"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 11025},
        {"pcm24-stereo.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 2, 8000},
        {"pcm16.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, 8000},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000},
        {"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000},
        {"mono.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 8000},
    };
    // Frames, not samples: 400 frames last 50 ms at 8000 Hz, and a stereo file holds 800 samples.
    constexpr int kFrames = 400;
    for (const Seed& seed : seeds) {
        SF_INFO info{};
        info.samplerate = seed.rate;
        info.channels = seed.channels;
        info.format = seed.format;
        if (!sf_format_check(&info)) continue;  // a codec this library lacks
        const fs::path path = folder / seed.name;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (file == nullptr) continue;
        std::vector<float> samples(static_cast<std::size_t>(kFrames * seed.channels));
        // The amplitude of 0.5 stays inside the -1 to 1 range, so the integer formats do not clip.
        // The phase advances per interleaved sample, which puts the second channel of a stereo
        // file 0.05 radians ahead of the first.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
        sf_writef_float(file, samples.data(), kFrames);
        // Closing flushes the encoder and completes the header, so it has to come before the file
        // is decoded.
        sf_close(file);
        eng::DecodedAudio audio;
        std::string error;
        if (!eng::AudioDecoder::DecodeFile(path.string(), audio, error)) {
            std::fprintf(stderr, "%s: %s\n", seed.name, error.c_str());
            std::abort();
        }
    }
}

void WriteLeaderboards(const fs::path& folder) {
    using eng::LeaderboardFile;
    LeaderboardFile::Board full{"board", {}};
    // Scores are (i * 7) % 13, so 7, 1, 8 and so on, repeating every 13 entries. A hundred entries
    // share the 13 values 0 to 12, which gives Insert many ties to place.
    for (int i = 1; i <= 100; ++i) LeaderboardFile::Insert(full, {i * 7 % 13, "Player"});
    // Built directly instead of through Insert, with the two extreme 64-bit scores, a name broken
    // by a newline, and one whose 0xFF byte cannot occur in valid UTF-8.
    const LeaderboardFile::Board odd{"tab\tid\\ caf\xC3\xA9",
                                     {{std::numeric_limits<std::int64_t>::max(), "a\nb"},
                                      {std::numeric_limits<std::int64_t>::min(), "\x01\xFF"}}};
    const struct {
        const char* name;
        std::vector<LeaderboardFile::Board> boards;
    } seeds[] = {{"empty", {}}, {"full", {full}}, {"escapes", {odd, full}}};
    for (const auto& seed : seeds) {
        const std::string text = LeaderboardFile::Format(seed.boards);
        FUZZ_CHECK(LeaderboardFile::Parse(text).malformedLines == 0);
        WriteFile(folder / (std::string(seed.name) + ".txt"), Bytes(text.begin(), text.end()));
    }
}

// The waves framework's key/value store files, written entry by entry as its Save does.
void WriteWavesStore(const fs::path& folder) {
    using waves::PrefsValue;
    std::string text;
    waves::PrefsStoreFile::AppendEntry(text, "WorldVariable.Gold", PrefsValue::Of(42));
    waves::PrefsStoreFile::AppendEntry(text, "WorldVariable.Min",
                                       PrefsValue::Of(std::numeric_limits<int>::min()));
    // The float next above 1; printed with six significant digits it would read back as 1.
    waves::PrefsStoreFile::AppendEntry(text, "WorldVariable.Speed", PrefsValue::Of(1.0000001f));
    waves::PrefsStoreFile::AppendEntry(text, "tiny", PrefsValue::Of(1e-40f));
    waves::PrefsStoreFile::AppendEntry(text, "nan", PrefsValue::Of(std::numeric_limits<float>::quiet_NaN()));
    waves::PrefsStoreFile::AppendEntry(text, "flag", PrefsValue::Of(true));
    // The value starts with a backslash and a t as two characters, next to a real CR LF. If the
    // backslash were not escaped on writing, it could read back as a tab.
    waves::PrefsStoreFile::AppendEntry(text, "tab\tkey\\with\nescapes",
                                       PrefsValue::Of(std::string("\\t \r\n caf\xC3\xA9")));
    waves::PrefsStoreFile::AppendEntry(text, "", PrefsValue::Of(std::string()));
    std::ofstream(folder / "every-type.txt", std::ios::binary) << text;
}

}  // namespace

// Takes one argument, the output folder, and runs each writer on its own subfolder; any other
// argument count prints the usage and returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    const struct {
        const char* name;
        void (*write)(const fs::path&);
    } kinds[] = {
        {"record", WriteRecords}, {"prefs", WritePreferences},        {"png", WriteImages},
        {"audio", WriteSounds},   {"leaderboard", WriteLeaderboards}, {"waves_store", WriteWavesStore}};
    for (const auto& kind : kinds) {
        // Made before the writer runs, as the writers open files without creating folders. A
        // folder that exists is no error, and files in it that no seed replaces stay.
        fs::create_directories(out / kind.name);
        kind.write(out / kind.name);
    }
    return 0;
}
