// The file-system contract against the test model: each case in a fresh temporary folder.
#include <gtest/gtest.h>

#include "tests/contract/file_system_contract.h"
#include "tests/model/model_file_system.h"

namespace {

constexpr char kScratch[] = "C:\\Contract";

// The model's own helpers, which follow the same letter-case rule as its file calls.
class HostSide : public ContractSide {
  public:
    explicit HostSide(ModelFileSystem& files) : files_(files) {}

    void MakeFolder(const std::string& path) override { files_.MakeFolder(path); }
    void PutFile(const std::string& path, const std::string& bytes) override {
        files_.PutFile(path, bytes);
    }
    std::optional<std::string> FileBytes(const std::string& path) override {
        return files_.FileBytes(path);
    }
    std::vector<std::string> FilesUnder(const std::string& folder) override {
        return files_.FilesUnder(folder);
    }
    void HoldOpen(const std::string& path) override { files_.HoldOpen(path); }
    void Release(const std::string& path) override { files_.Release(path); }
    void MarkReadOnly(const std::string& path) override { files_.MarkReadOnly(path); }
    bool MakeSmallVolume(const std::string& folder, size_t capacity) override {
        files_.PutOnOtherVolume(folder, capacity);
        return true;
    }
    void Fail(const char* file, int line, const std::string& what) override {
        ADD_FAILURE_AT(file, line) << what;
    }

  private:
    ModelFileSystem& files_;
};

class FileSystemContract : public ::testing::TestWithParam<FileSystemCase> {};

TEST_P(FileSystemContract, HoldsForTheHostModel) {
    ModelFileSystem files;
    HostSide side(files);
    files.MakeFolder(kScratch);
    GetParam().run(files, kScratch, side);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSystemContract, ::testing::ValuesIn(FileSystemCases()),
                         [](const ::testing::TestParamInfo<FileSystemCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
