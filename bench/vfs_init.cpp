// Start-up cost of mounting the content: Vfs::Init over 10,000 loose files and
// two archives of 2,000 entries each, against the lower bound of a plain
// sorted readdir walk and a listing of the archives' directories over the
// same tree.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/data/vfs.h"

namespace {

// File i goes in folder f(i % 100), so each of the 100 folders ends up with 100 loose files.
constexpr int kLooseFiles = 10000;
constexpr int kFolders = 100;
constexpr int kArchiveEntries = 2000;

// Returns false if the open, the full write or the close fails; once the file is open it is always
// closed.
bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

// Each entry is named content/packed/<prefix><i>.txt, so the two archives (prefixes a and b) never
// share a path.
bool WriteArchive(const std::string& path, const std::string& prefix) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return false;
  std::vector<std::string> contents(kArchiveEntries);  // alive until zip_close writes them
  bool ok = true;
  for (int i = 0; i < kArchiveEntries && ok; ++i) {
    std::string name = "content/packed/" + prefix + std::to_string(i) + ".txt";
    contents[i] = "entry " + std::to_string(i);
    zip_source_t* source = zip_source_buffer(zip, contents[i].data(), contents[i].size(), 0);
    ok = source && zip_file_add(zip, name.c_str(), source, 0) >= 0;
    // A source that zip_file_add refused still belongs to us and must be freed here; after a
    // successful add the archive owns it.
    if (!ok && source) zip_source_free(source);
  }
  // zip_discard drops the archive without writing it, so a failed build leaves no partial archive
  // behind.
  if (!ok) {
    zip_discard(zip);
    return false;
  }
  return zip_close(zip) == 0;
}

// The generated tree, made once and removed at exit.
class Tree {
 public:
  // mkdtemp fills in the XXXXXX in place; when it fails, folder stays empty and the destructor
  // removes nothing.
  Tree() {
    char pattern[] = "/tmp/olvani-bench-vfs-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder = std::string(pattern) + "/";
    root = folder + "content/";
    for (int i = 0; i < kLooseFiles; ++i) {
      std::string sub = root + "f" + std::to_string(i % kFolders) + "/";
      // Only files 0 to 99 create folders, one each, and each later file goes into one of them;
      // file 150, for example, goes into f50, which was made at i = 50.
      if (i < kFolders) std::filesystem::create_directories(sub);
      // Because ok comes first in the &&, no more files are written after the first failed write.
      ok = ok && WriteFile(sub + "file" + std::to_string(i) + ".txt", "loose " + std::to_string(i));
    }
    ok = ok && WriteArchive(folder + "a.pak", "a") && WriteArchive(folder + "b.pak", "b");
  }
  ~Tree() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  std::string folder, root;
  bool ok = true;
};

// The tree is built on the first call, shared by both benchmarks and removed at program exit.
const Tree& GetTree() {
  static Tree tree;
  return tree;
}

void BM_VfsInit(benchmark::State& state) {
  const Tree& tree = GetTree();
  if (!tree.ok) state.SkipWithError("cannot make the tree");
  for (auto _ : state) {
    Vfs vfs;
    vfs.Init(tree.root.c_str(), tree.folder.c_str());
    benchmark::DoNotOptimize(vfs.GetEntryCount());
  }
}
BENCHMARK(BM_VfsInit)->Unit(benchmark::kMillisecond);

// Names starting with '.' are skipped, which also drops . and .. ; sorting before recursing gives
// a depth-first listing in name order.
void Walk(const std::string& folder, std::vector<std::string>& paths) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::pair<std::string, bool>> names;
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name, entry->d_type == DT_DIR);
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const auto& [name, isFolder] : names) {
    if (isFolder) Walk(folder + name + "/", paths);
    else paths.push_back(folder + name);
  }
}

void ListArchive(const std::string& path, std::vector<std::string>& paths) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  // An archive that fails to open adds no paths.
  if (!zip) return;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) paths.emplace_back(name);
  }
  // The archive was only read, so it is closed with zip_discard.
  zip_discard(zip);
}

void BM_BaselineWalkAndList(benchmark::State& state) {
  const Tree& tree = GetTree();
  if (!tree.ok) state.SkipWithError("cannot make the tree");
  for (auto _ : state) {
    std::vector<std::string> paths;
    Walk(tree.root, paths);
    ListArchive(tree.folder + "a.pak", paths);
    ListArchive(tree.folder + "b.pak", paths);
    benchmark::DoNotOptimize(paths.data());
  }
}
BENCHMARK(BM_BaselineWalkAndList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(argc, argv,
                        {{"Vfs::Init of 10,000 files and two archives against a sorted walk and zip listing",
                          "BM_VfsInit", "BM_BaselineWalkAndList", 1.2, Measure::ThreadCpu}});
}
