#pragma once

#include <string>
#include <vector>

#include "commands/install_packages.h"
#include "test_support.h"
#include "tests/model/model_work_ui.h"

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kDownloads[] = "D:\\Downloads\\";

// A game folder with its own folders, and downloads beside it.
struct InstallRig : Fixture {
    // The game's layout; UT2004's unless a test gives another game's.
    GameLayout layout;
    InstallRig() {
        for (const char* folder : {"Maps", "Textures", "System", "Music", "Cache", "Help"})
            files.MakeFolder(std::string(kGame) + folder);
        files.MakeFolder(kDownloads);
    }

    std::string Download(const std::string& name, const std::string& bytes) {
        const std::string path = kDownloads + name;
        files.PutFile(path, bytes);
        return path;
    }

    InstallReport Install(const std::vector<std::string>& chosen) {
        ModelWorkUi& progress = ui.progress();
        std::unique_ptr<WorkProgress> window =
            progress.ShowProgress(static_cast<int>(chosen.size()));
        return InstallPackages(chosen, kGame, layout, files, *window);
    }

    // The game folder's files, but the downloads and the folders made here.
    std::vector<std::string> GameFiles() const { return files.FilesUnder(kGame); }
};
