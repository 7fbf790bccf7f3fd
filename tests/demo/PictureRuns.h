#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "demo/RunSummary.h"
#include "engine/render/raster/Framebuffer.h"

namespace eng {
class Engine;
}

// Runs of one scene of the game made for their pictures, and what the pictures are compared with.
namespace demo::test {

/// A picture file's bytes, or the file, read back with the engine's reader (empty when it cannot be read).
eng::raster::Framebuffer DecodePicture(const std::string& bytes);
eng::raster::Framebuffer ReadPicture(const std::string& path);
/// The bytes of a file (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);
/// How many pixels differ between two pictures of one size.
int DifferingPixels(const eng::raster::Framebuffer& a, const eng::raster::Framebuffer& b);

/// One scene played alone (`--scene`) as the executable plays it headless, dt 1/64, seed 1, on a data
/// folder of its own, to the first frame of the next scene (or `frames` frames), the pictures in a
/// folder of their own.
struct PictureRunOptions {
    std::string scene;
    /// Rasterises every frame, not only the pictured ones.
    bool drawEveryFrame = false;
    std::optional<int> frames;
    /// Called before the run, with the data folder made (a test writes a save there).
    std::function<void(const std::string& dataDir)> prepare;
    /// Called at the very end of every frame (after its pictures), with the frame counted from the
    /// run's first, from 1.
    std::function<void(int frame)> endOfFrame;
    /// Called for each picture at the very end of the frame it was written in (before endOfFrame), with
    /// its file name.
    std::function<void(int frame, const std::string& name)> pictured;
    /// Called as each scene is loaded.
    std::function<void(const std::string& scene)> sceneLoaded;
};

struct PictureRun {
    int status = -1;
    RunSummary summary;
    /// Each picture by its file name ("shot-02-Level2-inventory.png"): the frame it shows (none for the
    /// last frame's) and its bytes (the files are gone after the run).
    struct Picture {
        std::string path;
        int frame = 0;
        std::string bytes;
    };
    std::map<std::string, Picture> pictures;
    /// Errors and warnings logged.
    std::vector<std::string> problems;

    /// The picture whose name ends with `ending`, or none.
    const Picture* EndingWith(const std::string& ending) const;
};

PictureRun RunForPictures(const PictureRunOptions& options);

/// The file names of the pictures among `paths` mapped to their bytes.
std::map<std::string, std::string> PicturesByName(const std::vector<std::string>& paths);

}  // namespace demo::test
