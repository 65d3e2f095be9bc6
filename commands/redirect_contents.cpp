/*
 * Tells whether a redirect file unpacks to exactly the bytes of a package. Damage in the redirect
 * file counts as other content, so that a caller can replace it, while a failed read of either
 * file gives no verdict.
 */
#include "commands/redirect_contents.h"

#include <memory>

#include "files/first_bytes.h"
#include "platform/file_error.h"
#include "uz/uz_damaged.h"
#include "uz/uz_file.h"
#include "uz2/uz2_reader.h"

RedirectHolds RedirectFileHolds(FileSystem& files, const std::string& redirectFile,
                                const std::string& package, RedirectFormat format) {
    std::unique_ptr<ReadableFile> there = files.OpenForReading(redirectFile);
    std::unique_ptr<ReadableFile> mine = files.OpenForReading(package);
    if (!there || !mine) return RedirectHolds::Unreadable;
    try {
        if (format == RedirectFormat::Uz) {
            // A .uz is compared in memory, and the package is read only once the redirect file
            // looks like a .uz.
            const std::string file = ReadToEnd(*there);
            if (!LooksLikeUz(file)) return RedirectHolds::Other;
            const std::string bytes = ReadToEnd(*mine);
            // One that unpacks to more than the package is another file: it is not unpacked.
            return UzContentsOf(file, bytes.size()).bytes == bytes ? RedirectHolds::Same
                                                                   : RedirectHolds::Other;
        }
        // A .uz2 is unpacked as the comparison reads it, so neither file is held whole.
        Uz2Reader unpacked(*there, true);
        return SameBytes(unpacked, *mine) ? RedirectHolds::Same : RedirectHolds::Other;
    } catch (const Uz2Damaged&) {
        return RedirectHolds::Other;  // not even a whole .uz2: another file
    } catch (const UzDamaged&) {
        return RedirectHolds::Other;
    } catch (const FileError&) {
        return RedirectHolds::Unreadable;
    }
}
