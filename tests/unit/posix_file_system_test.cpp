// The file-system contract against the Linux service of the command line, in a temporary
// folder of this machine, and its mapping of drive Z: to the root.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/contract/file_system_contract.h"

namespace fs = std::filesystem;

namespace {

// Another program that takes locks as the service does: sharing nothing, it holds both bytes.
class PosixSide : public ContractSide {
  public:
    ~PosixSide() override {
        for (auto& [path, fd] : held_) ::close(fd);
    }
    void MakeFolder(const std::string& path) override { fs::create_directories(Host(path)); }
    void PutFile(const std::string& path, const std::string& bytes) override {
        std::ofstream(Host(path), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::optional<std::string> FileBytes(const std::string& path) override {
        std::ifstream in(Host(path), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> FilesUnder(const std::string& folder) override {
        std::vector<std::string> out;
        const std::string root = Host(folder);
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (!item.is_regular_file()) continue;
            std::string relative = fs::relative(item.path(), root).string();
            for (char& c : relative)
                if (c == '/') c = '\\';
            out.push_back(relative);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void HoldOpen(const std::string& path) override {
        const int fd = ::open(Host(path).c_str(), O_RDWR | O_CLOEXEC);
        for (long long at : {kPosixOpenLockByte, kPosixDeleteLockByte}) {
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = at;
            lock.l_len = 1;
            if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
                ADD_FAILURE() << "cannot hold " << path;
        }
        held_[Host(path)] = fd;
    }
    void Release(const std::string& path) override {
        ::close(held_[Host(path)]);
        held_.erase(Host(path));
    }
    void MarkReadOnly(const std::string& path) override { ::chmod(Host(path).c_str(), 0444); }
    bool MakeSmallVolume(const std::string&, size_t) override { return false; }
    void Fail(const char* file, int line, const std::string& what) override {
        ADD_FAILURE_AT(file, line) << what;
    }

  private:
    static std::string Host(const std::string& path) { return *PosixFileSystem::HostPath(path); }
    std::map<std::string, int> held_;
};

// The service on a file system that refuses RENAME_NOREPLACE, as ntfs-3g, NFS and 9p do
// (EINVAL), with hard links or, as some FUSE and network file systems, without (EPERM).
class RefusingFileSystem : public PosixFileSystem {
  public:
    explicit RefusingFileSystem(bool links) : links_(links) {}
    int renames = 0, links = 0;

  protected:
    int RenameWithoutReplacing(const std::string&, const std::string&) override {
        ++renames;
        return EINVAL;
    }
    int HardLink(const std::string& from, const std::string& to) override {
        ++links;
        return links_ ? PosixFileSystem::HardLink(from, to) : EPERM;
    }

  private:
    bool links_;
};

// A scratch folder: under TARNBROOK_POSIX_SCRATCH when set (a real NTFS partition, say),
// else under /tmp.
std::string MakeScratch() {
    const char* base = std::getenv("TARNBROOK_POSIX_SCRATCH");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/tarnbrook-posix-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return "";
    return folder;
}

class PosixContract : public ::testing::TestWithParam<FileSystemCase> {};

TEST_P(PosixContract, HoldsForTheLinuxService) {
    const std::string folder = MakeScratch();
    ASSERT_NE(folder, "");
    {
        PosixFileSystem files;
        PosixSide side;
        GetParam().run(files, WindowsPathOf(folder), side);
    }
    fs::remove_all(folder);
}

TEST_P(PosixContract, HoldsWhereTheKernelRefusesTheNoReplaceFlag) {
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "with hard links" : "without hard links");
        const std::string folder = MakeScratch();
        ASSERT_NE(folder, "");
        {
            RefusingFileSystem files(links);
            PosixSide side;
            GetParam().run(files, WindowsPathOf(folder), side);
        }
        fs::remove_all(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PosixContract, ::testing::ValuesIn(FileSystemCases()),
                         [](const ::testing::TestParamInfo<FileSystemCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PosixPaths, DriveZIsTheRootAndNamesAreFoundInAnyCase) {
    EXPECT_EQ(WindowsPathOf("/home/me/.ut2004"), "Z:\\home\\me\\.ut2004");
    EXPECT_EQ(WindowsPathOf("/"), "Z:\\");
    EXPECT_EQ(PosixPathOf("Move of Z:\\home\\me\\Maps\\A.ut2 failed (Z:\\x)."),
              "Move of /home/me/Maps/A.ut2 failed (/x).");
    // In a report's cells and on its lines, but not inside a word.
    EXPECT_EQ(PosixPathOf("A.utx\tinstalled\tZ:\\g\\Textures\\A.utx\t\nB\tZ:\\b\nXYZ:\\c"),
              "A.utx\tinstalled\t/g/Textures/A.utx\t\nB\t/b\nXYZ:\\c");
    EXPECT_EQ(PosixFileSystem::HostPath("C:\\UT2004"), std::nullopt);
    // A Linux name's backslash is a character of the name, never a separator, both ways; a
    // package's name in a text keeps its own.
    EXPECT_EQ(WindowsPathOf("/home/me/My\\Game"), "Z:\\home\\me\\My/Game");
    EXPECT_EQ(PosixFileSystem::HostPath("Z:\\home\\me\\My/Game"), "/home/me/My\\Game");
    EXPECT_EQ(PosixPathOf("Move of DM-x\\y.ut2 into Z:\\home\\My/Game\\Maps failed."),
              "Move of DM-x\\y.ut2 into /home/My\\Game/Maps failed.");
    EXPECT_EQ(ProgramNameOf("My\\Game"), "My/Game");

    char folder[] = "/tmp/tarnbrook-case-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    fs::create_directories(std::string(folder) + "/UT2004/maps");
    const std::string game = WindowsPathOf(folder) + "\\ut2004";
    EXPECT_EQ(PosixFileSystem::HostPath(game + "\\Maps\\DM-New.ut2"),
              std::string(folder) + "/UT2004/maps/DM-New.ut2");
    EXPECT_EQ(PosixFileSystem::HostPath(game + "\\Missing\\Deeper"),
              std::string(folder) + "/UT2004/Missing/Deeper");
    const char* relative = "relative/name";
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(PosixPathOf(WindowsPathOf(relative)), std::string(here) + "/" + relative);
    fs::remove_all(folder);
}

}  // namespace

namespace {

// Without the flag a move still never replaces: by a hard link, else by a copy made with
// O_EXCL; the source goes only once the target holds its bytes.
TEST(PosixMoveWithoutTheFlag, NeverReplacesByLinkOrByCopy) {
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "with hard links" : "without hard links");
        const std::string folder = MakeScratch();
        ASSERT_NE(folder, "");
        const std::string z = WindowsPathOf(folder);
        RefusingFileSystem files(links);
        std::ofstream(folder + "/a.uxx", std::ios::binary) << "package a";
        std::ofstream(folder + "/b.uxx", std::ios::binary) << "package b";
        std::ofstream(folder + "/Taken.ut2", std::ios::binary) << "installed";
        FileFailure why = FileFailure::None;
        EXPECT_TRUE(files.MoveNoReplace(z + "\\a.uxx", z + "\\New.ut2", why));
        EXPECT_EQ(why, FileFailure::None);
        EXPECT_FALSE(fs::exists(folder + "/a.uxx"));
        const auto bytes = [&](const std::string& name) {
            std::ifstream in(folder + "/" + name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(bytes("New.ut2"), "package a");
        EXPECT_FALSE(files.MoveNoReplace(z + "\\b.uxx", z + "\\Taken.ut2", why));
        EXPECT_EQ(why, FileFailure::Exists);
        EXPECT_EQ(bytes("Taken.ut2"), "installed");
        EXPECT_TRUE(fs::exists(folder + "/b.uxx"));
        EXPECT_GT(files.renames, 0);
        EXPECT_GT(files.links, 0);
        fs::remove_all(folder);
    }
}

}  // namespace

namespace {

// A server's index: owned by the user the game runs as, with a mode of its own. The file that
// replaces it keeps both; a symbolic link in its place is told before anything is written.
TEST(PosixReplace, KeepsTheOwnerAndModeAndTellsALink) {
    const std::string folder = MakeScratch();
    ASSERT_NE(folder, "");
    const std::string z = WindowsPathOf(folder);
    PosixFileSystem files;
    const std::string index = folder + "/cache.ini";
    std::ofstream(index, std::ios::binary) << "[Cache]\n";
    ASSERT_EQ(::chmod(index.c_str(), 0664), 0);
    // As root the file can be given to another user, as a server's set-up has it.
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    if (root) {
        ASSERT_EQ(::chown(index.c_str(), owner, group), 0);
    }
    std::ofstream(folder + "/cache.ini.tarnbrook-part", std::ios::binary) << "[Cache]\nA=B\n";
    ASSERT_TRUE(files.ReplaceWith(z + "\\cache.ini.tarnbrook-part", z + "\\cache.ini"));
    struct stat info {};
    ASSERT_EQ(::stat(index.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);

    ASSERT_EQ(::symlink("cache.ini", (folder + "/linked.ini").c_str()), 0);
    EXPECT_EQ(files.ObstacleToReplacing(z + "\\linked.ini"), ReplaceObstacle::Link);
    EXPECT_TRUE(fs::is_symlink(folder + "/linked.ini"));
    fs::remove_all(folder);
}

}  // namespace
