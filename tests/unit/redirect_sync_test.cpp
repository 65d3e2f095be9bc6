// A server's redirect kept in sync: what a UT99 server offers (its maps, its ServerPackages and
// all they import, flags allowing), written once as .uz and then left alone, written anew when a
// package or its file changes, never kept stale; --delete beside the admin's own files, a clean
// client's stock packages left out, a cancel mid-way; and a UT2004 server's .uz2 beside a .uz2
// that stands in its Maps folder.
#include <gtest/gtest.h>

#include "commands/redirect_sync.h"
#include "test_support.h"
#include "tests/model/model_file_inspector.h"
#include "uz/uz_file.h"
#include "uz2_decoder.h"

namespace {

using Guid = std::array<uint32_t, 4>;
constexpr char kServer[] = "C:\\UTServer\\";
constexpr char kClient[] = "C:\\UTClient\\";
constexpr char kOut[] = "C:\\www\\uz\\";

// A package as UT99 saves one (version 69, licensee 0) with its flags: 0x1 AllowDownload, 0x3
// with ClientOptional, 0x5 ServerSideOnly.
std::string Ut99Package(const Guid& guid, const std::string& body, uint32_t flags,
                        const std::vector<std::string>& needs = {}) {
    std::string bytes = PackageFixture(69, guid, body, 1, 0, kPackageTag, needs);
    for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>((flags >> (8 * i)) & 0xFF);
    return bytes;
}

struct Ut99Server : Fixture {
    ModelFileInspector inspector{files};
    std::map<std::string, std::string> packages;  // by path under the server

    Ut99Server() {
        const std::string ini =
            "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n"
            "Paths=../Textures/*.utx\r\nPaths=../Sounds/*.uax\r\n\r\n[Engine.GameEngine]\r\n"
            "ServerPackages=SoldierSkins\r\nServerPackages=Botpack\r\nServerPackages=MyMutator\r\n"
            "ServerPackages=GoneMod\r\n";
        files.PutFile(std::string(kServer) + "System\\UnrealTournament.ini", ini);
        Put("System\\Core.u", Ut99Package({1, 0, 0, 1}, std::string(3000, 'c'), 0x1));
        Put("System\\Engine.u", Ut99Package({2, 0, 0, 2}, std::string(3000, 'e'), 0x1));
        Put("System\\Botpack.u",
            Ut99Package({3, 0, 0, 3}, std::string(5000, 'b'), 0x1, {"Engine"}));
        Put("System\\IpDrv.u", Ut99Package({4, 0, 0, 4}, std::string(800, 'i'), 0x5));
        Put("System\\MyMutator.u",
            Ut99Package({5, 0, 0, 5}, std::string(900, 'm'), 0x1, {"ipdrv", "muttex"}));
        // Tiny and random: its .uz comes out larger than itself.
        Put("Textures\\MutTex.utx", Ut99Package({6, 0, 0, 6}, RandomBytes(40), 0x1));
        Put("Textures\\SoldierSkins.utx", Ut99Package({7, 0, 0, 7}, std::string(700, 's'), 0x3));
        Put("Textures\\GenFluid.utx", Ut99Package({8, 0, 0, 8}, std::string(600, 'g'), 0x1));
        Put("Maps\\CTF-Face.unr", Ut99Package({9, 0, 0, 9}, std::string(4000, 'f'), 0x1,
                                              {"BotPack", "genfluid", "FaceSnd"}));
        // A redirect file an admin left in Maps: never taken for a package.
        files.PutFile(std::string(kServer) + "Maps\\DM-Old.unr.uz", UzFileOf("DM-Old.unr", "x"));
        files.MakeFolder(kOut);
        // A clean client: the stock packages, the same versions.
        for (const char* stock :
             {"System\\Core.u", "System\\Engine.u", "System\\Botpack.u", "Textures\\GenFluid.utx"})
            files.PutFile(std::string(kClient) + stock, packages[stock]);
        files.PutFile(std::string(kClient) + "System\\UnrealTournament.ini", ini);
    }
    void Put(const std::string& path, const std::string& bytes) {
        packages[path] = bytes;
        files.PutFile(std::string(kServer) + path, bytes);
    }
    RedirectReport Sync(bool removeStale = false, bool skip = false) {
        RedirectOptions options;
        options.folder = kOut;
        options.removeStale = removeStale;
        if (skip) options.clientFolder = kClient;
        const GameOfFolder game = IdentifyGame(files, kServer);
        return SyncRedirect(platform, inspector, kServer, game, options);
    }
    std::string Uz(const std::string& name) { return files.FileBytes(kOut + name).value_or(""); }
};

using Names = std::vector<std::string>;

TEST(RedirectSync, WritesWhatAServerOffersOnceAndKeepsItInSync) {
    Ut99Server s;
    const RedirectReport first = s.Sync();
    // In the order found, each under its file's own name, whatever case an import gives it.
    EXPECT_EQ(first.written,
              (Names{"CTF-Face.unr.uz", "SoldierSkins.utx.uz", "Botpack.u.uz", "MyMutator.u.uz",
                     "Core.u.uz", "GenFluid.utx.uz", "Engine.u.uz", "MutTex.utx.uz"}));
    ASSERT_EQ(first.notOffered.size(), 1u);
    EXPECT_EQ(first.notOffered[0].name, "IpDrv.u");
    EXPECT_NE(first.notOffered[0].reason.find("server-side only"), std::string::npos);
    ASSERT_EQ(first.missing.size(), 2u);
    EXPECT_EQ(first.missing[0].name, "GoneMod");
    EXPECT_EQ(first.missing[0].neededBy, "ServerPackages");
    EXPECT_EQ(first.missing[1].name, "FaceSnd");
    EXPECT_EQ(first.missing[1].neededBy, "CTF-Face.unr");
    EXPECT_EQ(first.larger, (Names{"MutTex.utx.uz"}));
    EXPECT_TRUE(first.failed.empty());
    // Each file as the game's tool writes it, and what the game reads back.
    EXPECT_EQ(s.Uz("CTF-Face.unr.uz"), UzFileOf("CTF-Face.unr", s.packages["Maps\\CTF-Face.unr"]));
    EXPECT_FALSE(s.files.FileBytes(std::string(kOut) + "DM-Old.unr.uz.uz"));
    EXPECT_TRUE(s.files.FileBytes(std::string(kOut) + ".tarnbrook-redirect"));

    // The second run writes nothing.
    const RedirectReport second = s.Sync();
    EXPECT_TRUE(second.written.empty());
    EXPECT_EQ(second.upToDate.size(), 8u);

    // A changed package (saved again: new GUID and bytes) is written anew; a redirect file cut
    // short, or a record lost, is never trusted.
    s.Put("Maps\\CTF-Face.unr",
          Ut99Package({9, 9, 9, 9}, std::string(4100, 'F'), 0x1, {"BotPack", "genfluid"}));
    const std::string cut = s.Uz("Botpack.u.uz");
    s.files.PutFile(std::string(kOut) + "Botpack.u.uz", cut.substr(0, cut.size() / 2));
    const RedirectReport third = s.Sync();
    EXPECT_EQ(third.written, (Names{"CTF-Face.unr.uz", "Botpack.u.uz"}));
    EXPECT_EQ(s.Uz("CTF-Face.unr.uz"), UzFileOf("CTF-Face.unr", s.packages["Maps\\CTF-Face.unr"]));
    EXPECT_EQ(s.Uz("Botpack.u.uz"), cut);
    FileFailure why;
    s.files.RemoveFile(std::string(kOut) + ".tarnbrook-redirect", why);
    const RedirectReport fourth = s.Sync();
    EXPECT_TRUE(fourth.written.empty());
    EXPECT_EQ(fourth.upToDate.size(), 8u);
}

// --delete takes the redirect files of packages no longer offered and nothing else; a clean
// client's stock packages are left out; a cancel keeps what was done, and the next run ends it.
TEST(RedirectSync, DeletesOnlyStaleRedirectFilesAndLeavesOutWhatClientsHave) {
    Ut99Server s;
    for (const char* own : {"index.html", "notes.uz", "Readme.txt.uz", "Stale.u.uz"})
        s.files.PutFile(std::string(kOut) + own, "the admin's own");
    const RedirectReport report = s.Sync(true, true);
    EXPECT_EQ(report.inClient,
              (Names{"Botpack.u.uz", "Core.u.uz", "GenFluid.utx.uz", "Engine.u.uz"}));
    EXPECT_EQ(report.written,
              (Names{"CTF-Face.unr.uz", "SoldierSkins.utx.uz", "MyMutator.u.uz", "MutTex.utx.uz"}));
    EXPECT_EQ(report.removed, (Names{"Stale.u.uz"}));
    for (const char* own : {"index.html", "notes.uz", "Readme.txt.uz"})
        EXPECT_TRUE(s.files.FileBytes(std::string(kOut) + own)) << own;

    Ut99Server c;
    c.ui.progress().CancelDuring(1);
    const RedirectReport cancelled = c.Sync();
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.written.size(), 2u);
    c.ui.progress().CancelDuring(-1);
    const RedirectReport rest = c.Sync();
    EXPECT_EQ(rest.upToDate.size(), 2u);
    EXPECT_EQ(rest.written.size(), 6u);
}

// A UT2004 server: .uz2 files, and a .uz2 that stands in Maps is no package to compress again.
TEST(RedirectSync, ASecondEngineServerWritesUz2AndNeverCompressesTwice) {
    Fixture f;
    ModelFileInspector inspector{f.files};
    const std::string server = "C:\\UT2004\\";
    f.files.PutFile(server + "System\\UT2004.ini",
                    "[Engine.GameEngine]\r\nServerPackages=Tarn\r\n");
    const std::string map =
        PackageFixture(128, {1, 2, 3, 4}, std::string(9000, 'm'), 1, 29, kPackageTag, {"tarn"});
    f.files.PutFile(server + "Maps\\DM-Tarn.ut2", map);
    f.files.PutFile(server + "Maps\\DM-Tarn.ut2.uz2", Uz2Of(map));
    f.files.PutFile(server + "System\\Tarn.u", PackageFixture(128, {5, 6, 7, 8}, "code"));
    f.files.MakeFolder(kOut);
    RedirectOptions options;
    options.folder = kOut;
    const RedirectReport report =
        SyncRedirect(f.platform, inspector, server, IdentifyGame(f.files, server), options);
    EXPECT_EQ(report.written, (Names{"DM-Tarn.ut2.uz2", "Tarn.u.uz2"}));
    EXPECT_EQ(f.files.FilesUnder(kOut),
              (Names{".tarnbrook-redirect", "DM-Tarn.ut2.uz2", "Tarn.u.uz2"}));
    EXPECT_EQ(DecodeUz2(*f.files.FileBytes(std::string(kOut) + "DM-Tarn.ut2.uz2")).bytes, map);
}

}  // namespace
