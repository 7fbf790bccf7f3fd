// Checks every #include "…" of the tree against the folder rules written at configure time.
// Usage: lint_includes ROOT RULES
// A rules line is "folder|allowed;allowed;…". A file belongs to the longest folder containing it;
// an include naming a known folder must name one its file may use. A private header (under an
// internal/ folder, or named *Internals.h) may only be included from its own folder and that folder's
// tests (tests/<folder>).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One line of the rules file. The allowed set collapses repeated names. A folder gets no implicit
// right to include itself, so its own name must be listed as soon as some rule lists it.
struct Rule {
    std::string folder;
    std::set<std::string> allowed;
};

// The slash after the prefix stops "tile" from claiming "tilemap/A.h". The size test comes first,
// which keeps the index of that slash inside the path; a path equal to the folder is not within
// it.
bool Within(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The longest folder that holds the path, or nullptr.
template <class Folders, class Get>
const auto* Longest(const Folders& folders, const std::string& path, Get get) {
    // The result points into the caller's container, so it must not outlive or be used after a
    // change to that container.
    const typename Folders::value_type* best = nullptr;
    for (const auto& f : folders) {
        // The getter may return a temporary string, as the one for rules does; binding it to a
        // const reference keeps it alive for this iteration.
        const std::string& name = get(f);
        if (Within(path, name) && (best == nullptr || name.size() > get(*best).size())) best = &f;
    }
    return best;
}

// The quoted name of an #include "…" line, or empty.
std::string QuotedInclude(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    // A longer word such as include_next passes this prefix test but fails below, where the next
    // character must be the quote.
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return {};
    const std::size_t end = line.find('"', i + 1);
    // For #include "a.h" the quotes sit at 9 and 13, so three characters are taken from 10. A
    // missing closing quote gives the same empty result as a line that is no include.
    return end == std::string::npos ? std::string{} : line.substr(i + 1, end - i - 1);
}

// The size check guards the subtraction below against wrapping for names shorter than the suffix.
bool IsPrivateHeader(const std::string& include) {
    const std::string name = fs::path(include).filename().string();
    const std::string suffix = "Internals.h";
    return include.find("/internal/") != std::string::npos ||
           (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
}

bool IsSource(const fs::path& p) {
    static const std::set<std::string> kExtensions{".h", ".hpp", ".cpp", ".cc", ".inl"};
    return kExtensions.count(p.extension().string()) > 0;
}

}  // namespace

// Exits with 0 when no include is forbidden, 1 when some are, and 2 when the arguments or the
// rules file cannot be used, so a build can tell a violation from a bad setup.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lint_includes ROOT RULES\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::ifstream rulesFile(argv[2]);
    if (!rulesFile) {
        std::cerr << "lint_includes: cannot read " << argv[2] << "\n";
        return 2;
    }
    std::vector<Rule> rules;
    std::vector<std::string> libraryFolders;  // folders an include can name
    for (std::string line; std::getline(rulesFile, line);) {
        const auto bar = line.find('|');
        if (bar == std::string::npos) continue;
        Rule rule{line.substr(0, bar), {}};
        std::stringstream allowed(line.substr(bar + 1));
        // Empty names, as from "a;;b", are dropped. A rule with nothing after the bar is kept and
        // allows no known folder.
        for (std::string dir; std::getline(allowed, dir, ';');) {
            if (!dir.empty()) rule.allowed.insert(dir);
        }
        rules.push_back(rule);
    }
    // The known folders are the union of the allowed lists, not the rule folders: an include
    // naming a folder that no rule allows is not checked at all.
    for (const auto& r : rules) {
        for (const auto& a : r.allowed) libraryFolders.push_back(a);
    }
    std::sort(libraryFolders.begin(), libraryFolders.end());
    // unique removes only neighbouring duplicates, so the sort has to come first.
    libraryFolders.erase(std::unique(libraryFolders.begin(), libraryFolders.end()), libraryFolders.end());

    // With rules for both tests and tests/tilemap the walk meets the same file twice. The set
    // keeps one copy, which prevents double reports, and gives the output a stable order.
    std::set<std::string> files;
    for (const auto& r : rules) {
        const fs::path dir = root / r.folder;
        std::error_code ec;
        // A rule may name a folder that does not exist under the root; it is skipped without an
        // error.
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_regular_file() && IsSource(it->path())) {
                // generic_string gives forward slashes on every platform, the form Within compares
                // against.
                files.insert(fs::relative(it->path(), root).generic_string());
            }
        }
    }

    int violations = 0;
    for (const auto& file : files) {
        // Only the longest rule counts and lists are not merged: tests/tilemap/A.cpp follows the
        // rule of tests/tilemap and gains nothing from the one of tests.
        const Rule* rule = Longest(rules, "/" + file, [](const Rule& r) { return "/" + r.folder; });
        if (rule == nullptr) continue;
        std::ifstream in(root / file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            const std::string target = QuotedInclude(line);
            if (target.empty()) continue;
            const std::string* folder =
                Longest(libraryFolders, "/" + target, [](const std::string& f) { return "/" + f; });
            // Names outside the known folders, such as a bare "Local.h", are left alone.
            if (folder == nullptr) continue;
            // The private check runs only for an allowed folder, so one include adds at most one
            // violation. It compares rule folders, not file paths: a header private to tilemap is
            // open to files ruled by tilemap or tests/tilemap, but not to files ruled by
            // tilemap/tools.
            if (rule->allowed.count(*folder) == 0) {
                std::cout << file << ":" << lineNumber << ": includes \"" << target << "\" from " << *folder
                          << "/, which " << rule->folder << "/ may not use\n";
                ++violations;
            } else if (IsPrivateHeader(target) && rule->folder != *folder &&
                       rule->folder != "tests/" + *folder) {
                std::cout << file << ":" << lineNumber << ": includes \"" << target << "\", private to "
                          << *folder << "/ and its tests\n";
                ++violations;
            }
        }
    }
    if (violations > 0) {
        std::cout << violations << " forbidden include(s)\n";
        return 1;
    }
    std::cout << files.size() << " files checked, no forbidden include\n";
    return 0;
}
