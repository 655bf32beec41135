/*
 * Holds the data folder's exclusive flock for the lifetime of a DataFolderLock. The constructor
 * creates the folder and opens the lock file. It then polls a non-blocking flock every 5 ms until
 * the lock is taken or the wait runs out. Once the lock is held, it clears leftover temporaries in
 * the folder and in its drafts folder. The destructor closes the descriptor.
 */
#include "storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "storage/file_io.h"

namespace tarvelin {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    make_directories(folder);
    const std::filesystem::path lock_path = folder / LOCK_FILE_NAME;
    // O_NOFOLLOW makes a link at the lock name fail the open instead of locking its target.
    // O_CLOEXEC keeps started programs from inheriting the descriptor and with it the lock.
    fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0) throw StorageError(std::error_code(errno, std::generic_category()), lock_path);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Polling rather than a blocking flock: a blocking call cannot be given a
    // time limit without signals.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // A signal that interrupts flock is retried at once, without looking at the deadline.
        if (error == EINTR) continue;
        // Any error other than contention fails at once. Contention fails only after the deadline,
        // so even a zero wait gets one try.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            fd_ = -1;
            if (error != EWOULDBLOCK) throw StorageError(std::error_code(error, std::generic_category()), lock_path);
            // The wait is trimmed for the message: 10000 ms gives "10.000000", then "10.", then
            // "10"; 1500 ms gives "1.5".
            const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(wait).count();
            std::string waited = std::to_string(seconds);
            waited.erase(waited.find_last_not_of('0') + 1);
            if (waited.back() == '.') waited.pop_back();
            throw StorageError(std::make_error_code(std::errc::timed_out), lock_path,
                               "папка данных занята другой программой Tarvelin дольше " + waited +
                                   " с; ничего не записано, попробуйте ещё раз");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Cleaning runs only after the lock is held, so a save by another holder cannot lose its
    // temporary file. The counts are not used.
    remove_leftover_temporaries(folder);
    remove_leftover_temporaries(folder / DRAFTS_FOLDER_NAME);
}

DataFolderLock::~DataFolderLock() {
    // Closing the last descriptor releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tarvelin
