/*
 * Runs frame making in a forked child and drives it from the parent over two pipes with blocking
 * calls. The child stays in serve: it answers once for begin, then once for each frame number it
 * reads, and a failure is its last answer. The parent must therefore take the begin answer with
 * awaitWorkerReady before the first askWorkerFrame, or requests and answers fall out of step.
 * Closing the request pipe is what ends an idle child.
 */
#include "tools/workerprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// What precedes each answer: status 0 and the frame's length, or 1 and the error's length.
struct AnswerHead {
    std::int32_t status;
    std::uint32_t length;
};

// write may take only part, so the rest is offered again: after 60 of 100 bytes, the next call
// starts at byte 60 with 40 left.
bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // 0 means all write ends are closed; serve takes that as its normal end, readAnswer as a
        // dead child.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool answer(int fd, bool ok, const std::string& error, const std::vector<unsigned char>& bytes) {
    const AnswerHead head{ok ? 0 : 1, static_cast<std::uint32_t>(ok ? bytes.size() : error.size())};
    return writeAll(fd, &head, sizeof head) && (ok ? writeAll(fd, bytes.data(), bytes.size())
                                                   : writeAll(fd, error.data(), error.size()));
}

[[noreturn]] void serve(int in, int out, const WorkerSteps& steps) {
    signal(SIGINT, SIG_IGN); // the parent reports an interrupt and closes our pipe
    signal(SIGTERM, SIG_IGN);
    std::string error;
    std::vector<unsigned char> bytes;
    const bool ready = steps.begin(error);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (!answer(out, ready, error, bytes) || !ready) _exit(1);
    std::int64_t frame = 0;
    while (readAll(in, &frame, sizeof frame)) {
        const bool made = steps.make(frame, bytes, error);
        if (!answer(out, made, error, bytes) || !made) _exit(1);
    }
    _exit(0);
}

bool readAnswer(WorkerProcess& w, std::vector<unsigned char>& bytes, std::string& error) {
    AnswerHead head{};
    if (!readAll(w.answers, &head, sizeof head)) {
        error = "a drawing process ended unexpectedly";
        return false;
    }
    // The body is read before the status is looked at, since an error's text has to leave the pipe
    // too; `bytes` changes only on success.
    std::vector<unsigned char> body(head.length);
    if (!readAll(w.answers, body.data(), body.size())) {
        error = "a drawing process ended unexpectedly";
        return false;
    }
    if (head.status != 0) {
        error.assign(body.begin(), body.end());
        return false;
    }
    bytes.swap(body);
    return true;
}

} // namespace

bool startWorkerProcess(WorkerProcess& w, const WorkerSteps& steps, std::string& error) {
    int down[2], up[2];
    if (pipe2(down, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(up, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        close(down[0]);
        close(down[1]);
        return false;
    }
    // Fewer wake-ups per frame; the size is only a wish.
    fcntl(up[1], F_SETPIPE_SZ, 1 << 20);
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("no process: ") + std::strerror(errno);
        for (int fd : {down[0], down[1], up[0], up[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        // Only our own pipes: a copy of a brother's request pipe would keep it from its end.
        const long most = sysconf(_SC_OPEN_MAX);
        // This also closes down[1]: with its own copy of the write end open, the child would never
        // see the end of the requests.
        for (int fd = 3; fd < (most > 0 && most < 65536 ? most : 65536); ++fd) {
            if (fd != down[0] && fd != up[1]) close(fd);
        }
        serve(down[0], up[1], steps);
    }
    // Keeping up[1] open here would hide a child's death, as reads of the answers would then block
    // instead of ending.
    close(down[0]);
    close(up[1]);
    w.pid = pid;
    w.requests = down[1];
    w.answers = up[0];
    return true;
}

bool awaitWorkerReady(WorkerProcess& w, std::string& error) {
    std::vector<unsigned char> none;
    return readAnswer(w, none, error);
}

bool askWorkerFrame(WorkerProcess& w, std::int64_t frame, std::vector<unsigned char>& bytes,
                    std::string& error) {
    if (!writeAll(w.requests, &frame, sizeof frame)) {
        error = "a drawing process ended unexpectedly";
        return false;
    }
    return readAnswer(w, bytes, error);
}

void stopWorkerProcess(WorkerProcess& w) {
    if (w.pid < 0) return;
    // Closed before the wait, because an idle child leaves its read loop only at the end of this
    // pipe; waiting first would hang.
    close(w.requests);
    close(w.answers);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    w = WorkerProcess{};
}
