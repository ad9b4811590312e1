#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/sandbox.hpp"

namespace rilvo::cli {
namespace {

using test::Finished;

// A tool that is gone must not end this test with SIGPIPE. Ignoring the signal would not do: the tool would inherit
// that, and a test of its own SIGPIPE could not fail.
#ifdef MSG_NOSIGNAL
constexpr int kNoSignal = MSG_NOSIGNAL;
#else
constexpr int kNoSignal = 0;
#endif

/// Where the tool looks for the application when the sandbox is its home and its data folder.
std::string socketFileOf(const test::Sandbox& sandbox) {
#ifdef __APPLE__
    return sandbox.path("Library/Application Support/Rilvo/ctl.sock");
#else
    return sandbox.path("Rilvo/ctl.sock");
#endif
}

sockaddr_un addressOf(const std::string& socketFile) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketFile.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

/// Binds a new socket to `socketFile`, or gives -1.
int boundSocket(const std::string& socketFile) {
    std::filesystem::create_directories(std::filesystem::path(socketFile).parent_path());
    const sockaddr_un address = addressOf(socketFile);
    const int bound = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bound >= 0 && bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return bound;
    if (bound >= 0) close(bound);
    return -1;
}

/// How the stand-in for the application behaves on its one connection.
struct Behaviour {
    std::vector<std::string> chunks;  ///< Sent one after another, a moment apart, before it hangs up.
    bool readsRequest = true;         ///< Else it answers and hangs up without reading anything.
};

/// A real listening socket in the place of the application. It serves one connection and keeps what it was sent.
class Application {
public:
    Application(const std::string& socketFile, Behaviour behaviour) : socketFile_(socketFile) {
        listener_ = boundSocket(socketFile);
        if (listener_ < 0 || listen(listener_, 1) != 0) throw std::runtime_error("cannot listen on " + socketFile);
        server_ = std::thread([this, behaviour = std::move(behaviour)] { serve(behaviour); });
    }

    ~Application() {
        if (server_.joinable()) server_.join();
        close(listener_);
        unlink(socketFile_.c_str());
    }

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// What the tool sent, once it has ended.
    std::string request() {
        if (server_.joinable()) server_.join();
        return request_;
    }

private:
    void serve(const Behaviour& behaviour) {
        pollfd waiting{.fd = listener_, .events = POLLIN, .revents = 0};
        if (poll(&waiting, 1, /*timeout ms=*/20000) != 1) return;  // no tool came
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
#ifdef SO_NOSIGPIPE
        const int on = 1;
        setsockopt(connection, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
        char byte = 0;
        while (behaviour.readsRequest && !request_.ends_with('\n') && read(connection, &byte, 1) == 1) {
            request_ += byte;
        }
        for (const std::string& chunk : behaviour.chunks) {
            if (send(connection, chunk.data(), chunk.size(), kNoSignal) < 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        close(connection);
    }

    std::string socketFile_;
    int listener_ = -1;
    std::string request_;
    std::thread server_;
};

struct Exchange {
    std::vector<std::string> chunks;
    std::string printed;
    int status;
};

TEST(Application, PrintsTheReplyAndSucceedsExactlyWhenItSaysOkTrue) {
    for (const Exchange& exchange : {
             Exchange{{"{\"ok\":true}\n"}, "{\"ok\":true}\n", 0},
             Exchange{{"{\"done\":3,\"ok\":true,\"text\":\"3 of 5 notes\"}\n"},
                      "{\"done\":3,\"ok\":true,\"text\":\"3 of 5 notes\"}\n",
                      0},
             Exchange{{"{\"ok\":false}\n"}, "{\"ok\":false}\n", 1},
             Exchange{{"{\"ok\": true}\n"}, "{\"ok\": true}\n", 1},
             Exchange{{"{\"ok\":", "true}\n"}, "{\"ok\":true}\n", 0},  // a line in two pieces is one reply
             Exchange{{" \t{\"ok\":true}\nsecond line  \r\n"}, "{\"ok\":true}\nsecond line\n", 0},
             Exchange{{"{\"ok\":true} without a line end"}, "{\"ok\":true} without a line end\n", 0},
             Exchange{{"\xff{\"ok\":true}\n"}, "\xef\xbf\xbd{\"ok\":true}\n", 0},  // U+FFFD for a stray byte
             Exchange{{}, "\n", 1},
         }) {
        SCOPED_TRACE(testing::PrintToString(exchange.chunks));
        const test::Sandbox sandbox;
        Application application(socketFileOf(sandbox), {.chunks = exchange.chunks});
        const Finished run = sandbox.zorez({"run", "full", "80", "0", "50"});
        EXPECT_EQ(application.request(), "run full 80 0 50\n");
        EXPECT_EQ(run.output, exchange.printed);
        EXPECT_EQ(run.status, exchange.status);
    }
}

TEST(Application, ForwardsAnyOtherFirstWordAsItStands) {
    for (const std::vector<std::string>& words : {std::vector<std::string>{"status"},
                                                  {"Selftest", "x"},
                                                  {"enginecalcs", "a", "b"},
                                                  {"run", "two words", "", "end"}}) {
        SCOPED_TRACE(testing::PrintToString(words));
        const test::Sandbox sandbox;
        Application application(socketFileOf(sandbox), {.chunks = {"{\"ok\":true}\n"}});
        EXPECT_EQ(sandbox.zorez(words).status, 0);
        EXPECT_EQ(application.request(), fmt::format("{}\n", fmt::join(words, " ")));
    }
}

TEST(Application, RefusesAWordWithALineBreakAndSendsNothing) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"run", "full\nundo"}, {"run", "full\rundo"}, {"status\n"}}) {
        SCOPED_TRACE(testing::PrintToString(words));
        const test::Sandbox sandbox;
        Application application(socketFileOf(sandbox), {.chunks = {"{\"ok\":true}\n"}});
        const Finished run = sandbox.zorez(words);
        EXPECT_EQ(run.output, "A command cannot hold a line break\n");
        EXPECT_EQ(run.status, 2);
        // The one connection that the application serves is still free, so the tool never made it.
        const int probe = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(socketFileOf(sandbox));
        ASSERT_EQ(connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(send(probe, "probe\n", 6, kNoSignal), 6);
        EXPECT_EQ(application.request(), "probe\n");
        close(probe);
    }
}

TEST(Application, Gives3WhenNobodyListens) {
    const test::Sandbox sandbox;
    const std::string notRunning = "Rilvo is not running (no connection to " + socketFileOf(sandbox) + ")\n";
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"status"}, {"run", "starts"}, {"Selftest"}, {""}}) {
        SCOPED_TRACE(testing::PrintToString(words));
        const Finished run = sandbox.zorez(words);
        EXPECT_EQ(run.output, notRunning);
        EXPECT_EQ(run.status, 3);
    }
}

TEST(Application, CutsASocketPathThatIsTooLongForTheAddress) {
    constexpr std::size_t kLongestPath = sizeof(sockaddr_un::sun_path) - 1;  // and a zero byte after it
    const test::Sandbox sandbox;
    // A data folder deep enough that the socket path has `extra` bytes more than the address holds; the cut falls
    // within the file name, so the application listens on the socket file's first bytes, in the same folder.
    for (const std::size_t extra : {std::size_t{0}, std::size_t{3}}) {
        SCOPED_TRACE(extra);
        const std::string withinFolder = "/" + socketFileOf(sandbox).substr(sandbox.path("").size());
        std::string folder = sandbox.path(fmt::format("deep{}", extra));
        folder.append(kLongestPath + extra - folder.size() - withinFolder.size(), 'd');
        const std::string socketFile = folder + withinFolder;
        ASSERT_EQ(socketFile.size(), kLongestPath + extra);
        Application application(socketFile, {.chunks = {"{\"ok\":true}\n"}});
#ifdef __APPLE__
        const Finished run = sandbox.zorez({"status"}, {{"HOME", folder}});
#else
        const Finished run = sandbox.zorez({"status"}, {{"XDG_DATA_HOME", folder}});
#endif
        EXPECT_EQ(application.request(), "status\n");
        EXPECT_EQ(run.output, "{\"ok\":true}\n");
        EXPECT_EQ(run.status, 0);
    }
}

#ifndef __APPLE__  // where the data folder comes from the environment
TEST(Application, LooksUnderTheHomeFolderWhenTheDataFolderIsNoAbsolutePath) {
    for (const std::string relative : {"data", "."}) {
        SCOPED_TRACE(relative);
        const test::Sandbox sandbox;
        Application application(sandbox.path(".local/share/Rilvo/ctl.sock"), {.chunks = {"{\"ok\":true}\n"}});
        const Finished run = sandbox.zorez({"status"}, {{"XDG_DATA_HOME", relative}});
        EXPECT_EQ(application.request(), "status\n");
        EXPECT_EQ(run.status, 0);
    }
}
#endif

TEST(Application, Gives3WhenTheApplicationLeftItsSocketFileBehind) {
    const test::Sandbox sandbox;
    const std::string socketFile = socketFileOf(sandbox);
    const int bound = boundSocket(socketFile);
    ASSERT_GE(bound, 0);
    close(bound);
    ASSERT_TRUE(std::filesystem::exists(socketFile));
    const Finished run = sandbox.zorez({"status"});
    EXPECT_EQ(run.output, "Rilvo is not running (no connection to " + socketFile + ")\n");
    EXPECT_EQ(run.status, 3);
}

TEST(Application, AnApplicationThatHangsUpBeforeReadingIsNoSuccessAndNoSignal) {
    const test::Sandbox sandbox;
    // Eight words of 100,000 letters: more than a socket holds before the application must read.
    sandbox.write("long.sh", "exec \"$ZOREZ\" run $(head -c 800000 /dev/zero | tr '\\0' a | fold -w 100000)\n");
    Application application(socketFileOf(sandbox), {.chunks = {"{\"ok\":true}\n"}, .readsRequest = false});
    const Finished run = sandbox.run({"sh", "long.sh"}, {{"ZOREZ", test::binaryPath()}});
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace rilvo::cli
