#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The window that shows long work (an export, a long Move or Delete, the survey, the installs),
// up from UserInterface::ShowProgress until destroyed; the main window takes no input
// meanwhile, as under a modal box.
class WorkProgress {
  public:
    virtual ~WorkProgress() = default;

    // The package being written now: its name, and its place (from 0) among all of them.
    virtual void BeginPackage(const std::string& name, int index) = 0;
    // Bytes of the current package read so far. The window also answers the user here, so it
    // is called often during a large package.
    virtual void Advance(uint64_t bytesRead) = 0;
    // True once the user asked to stop: the work ends after the current package.
    virtual bool CancelRequested() = 0;
};
