#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/DataPaths.h"
#include "engine/core/StaticState.h"
#include "engine/testing/LogCapture.h"

namespace eng::test {

// A fresh temporary folder that is also the data root, static state reset around each test, and the
// log checked: an error nobody expected fails the test.
class PersistTest : public ::testing::Test {
protected:
    PersistTest() {
        ResetStaticState();
        std::string pattern = (std::filesystem::temp_directory_path() / "persist-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        root = made;
        DataPaths::SetRoot(root);
    }
    ~PersistTest() override {
        ResetStaticState();
        // Permission tests may leave folders closed: open everything before removing it.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(root, ignored);
    }
    void TearDown() override {
        EXPECT_TRUE(log.Verify());
        for (const LogEntry& entry : log.Unexpected())
            ADD_FAILURE() << "unexpected log entry: " << entry.text;
    }

    std::string PathOf(const std::string& relative) const { return root + "/" + relative; }

    // Fixture files are made and read with the standard library, not with the code under test.
    void Put(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(PathOf(relative)).parent_path());
        std::ofstream out(PathOf(relative), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void PutText(const std::string& relative, const std::string& text) const {
        Put(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string ReadText(const std::string& path) {
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        return {bytes.begin(), bytes.end()};
    }
    // The names in a folder of the fixture, sorted.
    std::vector<std::string> Names(const std::string& relative = "") const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(relative.empty() ? root : PathOf(relative))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
    LogCapture log;
};

}  // namespace eng::test
