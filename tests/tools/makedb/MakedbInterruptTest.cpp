// telvaro-makedb stopped halfway leaves nothing but OUT as it was: SIGINT and
// SIGTERM remove its temporary file at once; after kill -9 the next run to
// the same OUT removes it, but never the file of a run still going.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "telvaro/data/Database.h"
#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/RunProgram.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;

const std::string kHeader =
    "University,reputationa,reputationr,Quantitative,Analytical,Acceptance,expenditureperfaculty\n";
const std::string kRow = "Alder,3,4,700,650,0.3,100\n";

std::vector<std::string> EntriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::int32_t Universities(const fs::path& database) {
    auto connection = std::make_shared<Connection>();
    connection->Open("Provider=SQLite;Data Source=" + database.string() + ";", "", "", -1);
    Recordset records;
    records.Open("SELECT * FROM universitydatabase", connection, -1, -1, -1);
    return records.RecordCount();
}

// A run that reads its CSV from a pipe the test holds open: it stands still
// halfway, its temporary file made, until the test writes the rest.
class RunOnPipe {
  public:
    RunOnPipe(const fs::path& out, const std::string& start) {
        // Watching the directory before the start tells exactly when the
        // temporary file is there.
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, out.parent_path().c_str(), IN_CREATE) < 0)
            throw std::runtime_error("cannot watch the directory");
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (dup2(pipeEnds[0], 0) < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(126);
            execl(TELVARO_MAKEDB, TELVARO_MAKEDB, "-", out.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[0]);
        input_ = pipeEnds[1];
        Write(start);
        temporary_ = out.parent_path() / AwaitTemporaryFile(watch, out.filename().string());
        close(watch);
        AwaitLock(temporary_);
    }
    ~RunOnPipe() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RunOnPipe(const RunOnPipe&) = delete;
    RunOnPipe& operator=(const RunOnPipe&) = delete;

    const fs::path& TemporaryFile() const { return temporary_; }

    // The rest of the CSV, then the end of the input; the exit status.
    int Finish(const std::string& rest) {
        Write(rest);
        close(input_);
        input_ = -1;
        return WEXITSTATUS(Wait());
    }
    // The signal that ended the run (0 when it exited).
    int Stop(int signal) {
        kill(pid_, signal);
        const int status = Wait();
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

  private:
    void Write(const std::string& text) {
        if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write to the run");
    }
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return status;
    }
    // The run locks its file a moment after making it; until then another
    // run would take the file for a killed run's.
    static void AwaitLock(const fs::path& file) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("the temporary file went away");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            flock(fd, LOCK_UN);
            if (std::chrono::steady_clock::now() > deadline) {
                close(fd);
                throw std::runtime_error("the run never locked its file");
            }
            sched_yield();
        }
        close(fd);
    }
    static std::string AwaitTemporaryFile(int watch, const std::string& base) {
        alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
        for (;;) {
            // A safety net only: the file comes at once, or the test fails.
            pollfd ready{watch, POLLIN, 0};
            if (poll(&ready, 1, 20000) != 1) throw std::runtime_error("no temporary file came");
            const ssize_t length = read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                if (name.starts_with(base + ".")) return name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    pid_t pid_ = -1;
    int input_ = -1;
    bool waited_ = false;
    fs::path temporary_;
};

class DataMakedbInterrupt : public ::testing::TestWithParam<int> {};

TEST_P(DataMakedbInterrupt, SignalRemovesTheTemporaryFileAndLeavesOutAsItWas) {
    fixtures::TemporaryDirectory dir;
    fixtures::WriteFile(dir / "Uni.dat", "the previous database");
    RunOnPipe run(dir / "Uni.dat", kHeader + kRow);
    ASSERT_TRUE(fs::exists(run.TemporaryFile()));

    EXPECT_EQ(run.Stop(GetParam()), GetParam());

    EXPECT_EQ(EntriesOf(dir.Path()), std::vector<std::string>{"Uni.dat"});
    EXPECT_EQ(fixtures::ReadFile(dir / "Uni.dat"), "the previous database");
}

INSTANTIATE_TEST_SUITE_P(Data, DataMakedbInterrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

TEST(DataMakedbKilled, NextRunRemovesWhatAKilledRunLeft) {
    fixtures::TemporaryDirectory dir;
    {
        RunOnPipe run(dir / "Uni.dat", kHeader + kRow);
        ASSERT_EQ(run.Stop(SIGKILL), SIGKILL);
        ASSERT_TRUE(fs::exists(run.TemporaryFile()));  // nothing could remove it
    }
    const auto next =
        fixtures::RunProgram(TELVARO_MAKEDB, {"-", (dir / "Uni.dat").string()}, kHeader + kRow);
    ASSERT_EQ(next.ExitCode, 0) << next.Err;
    EXPECT_EQ(EntriesOf(dir.Path()), std::vector<std::string>{"Uni.dat"});
    EXPECT_EQ(Universities(dir / "Uni.dat"), 1);
}

TEST(DataMakedbKilled, RunStillGoingKeepsItsFileWhileAnotherRunFinishes) {
    fixtures::TemporaryDirectory dir;
    RunOnPipe slow(dir / "Uni.dat", kHeader + kRow);
    const auto quick =
        fixtures::RunProgram(TELVARO_MAKEDB, {"-", (dir / "Uni.dat").string()}, kHeader + kRow);
    ASSERT_EQ(quick.ExitCode, 0) << quick.Err;
    EXPECT_TRUE(fs::exists(slow.TemporaryFile()));

    EXPECT_EQ(slow.Finish("Birch,2,2,600,600,0.5,50\n"), 0);
    EXPECT_EQ(EntriesOf(dir.Path()), std::vector<std::string>{"Uni.dat"});
    EXPECT_EQ(Universities(dir / "Uni.dat"), 2);
}

}  // namespace
}  // namespace telvaro::data
