#include "realtime/ui/qt_stream_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/eventfd.h>
#include <ifaddrs.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/out_of_memory.h"
#include "realtime/stream_protocol.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {

namespace {

// The turn the frame thread asks the scheduler for: a task that wakes for each datagram and runs
// briefly is let in at once rather than after a busy neighbour's longer turn.
constexpr uint64_t kFrameThreadTurnNs = 100000;
// The real-time priority the frame thread takes where the system grants one, and the nice value.
constexpr int kFrameThreadRealTimePriority = 10;
constexpr int kFrameThreadNice = -10;

// Asks for short turns of the calling thread (where the system lets an ordinary thread ask).
bool AskForShortTurns() {
#if defined(__linux__) && defined(SYS_sched_setattr)
  struct {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
    uint32_t utilMin, utilMax;
  } attributes{};
  attributes.size = sizeof attributes;
  attributes.policy = 0;  // the ordinary policy, with the turn asked for
  attributes.nice = 0;
  attributes.runtime = kFrameThreadTurnNs;
  return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
#else
  return false;
#endif
}

// Raises the calling thread as far as the system's limits grant an ordinary user, never by a
// privilege the process may have: a round-robin real-time priority when RLIMIT_RTPRIO allows one
// (as laboratory and audio machines set it), else a nice value below 0 when RLIMIT_NICE does, else
// short turns.
FrameSocketThread::Priority RaiseFrameThread() {
#if defined(__linux__)
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= 1) {
    sched_param parameters{};
    parameters.sched_priority = std::min<int>(static_cast<int>(limit.rlim_cur), kFrameThreadRealTimePriority);
    // A child the thread might start is not real-time.
    if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0)
      return FrameSocketThread::Priority::RealTime;
  }
  // RLIMIT_NICE n lets a thread go down to the nice value 20 - n.
  if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 20) {
    const int lowest = 20 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 40));
    const bool raised = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::max(lowest, kFrameThreadNice)) == 0;
    if (AskForShortTurns() || raised) return FrameSocketThread::Priority::Nice;
  }
#endif
  return AskForShortTurns() ? FrameSocketThread::Priority::ShortTurns : FrameSocketThread::Priority::Ordinary;
}

// A datagram socket bound to the port on every address of the family of the server's address,
// not blocking; -1 with the system's reason when it cannot be made. (Bound to the server's own
// address, as a socket on the server's computer would be, it could not be made for a server on
// another computer; its datagrams are told apart by their sender instead.)
int BindDatagramSocket(const std::string& address, uint16_t port, int receiveBuffer, uint16_t& bound,
                       std::string& error) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = AF_INET;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_ANY);
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    family = AF_INET6;
    v6->sin6_family = AF_INET6;
    v6->sin6_addr = in6addr_any;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    error = "the server's address " + address + " is no IP address";
    return -1;
  }
  const auto failed = [&error](int code) {
    error = std::generic_category().message(code);
    return -1;
  };
  const int fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return failed(errno);
  // Room for the datagrams that come while the thread that reads them into the frame queue waits
  // for its turn; each datagram read tells how many found no room, and when it arrived. The
  // system's limit (net.core.rmem_max, 208 KiB on a stock system) caps the room a process asks;
  // one allowed to pass it (run by the administrator) takes the whole room.
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBuffer, sizeof receiveBuffer) != 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  const int on = 1;
#ifdef SO_RXQ_OVFL
  setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
#endif
  setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
    const int code = errno;
    close(fd);
    return failed(code);
  }
  sockaddr_storage local{};
  socklen_t localLength = sizeof local;
  bound = port;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0)
    bound = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
  return fd;
}

}  // namespace

// A datagram's arrival on the steady clock, from the system's stamp of it on the wall clock. The
// wall clock may step (set by hand or by a time service, a machine resumed) while datagrams wait
// to be read: a stamp is read against the offset between the two clocks now, or against the one
// before the wall clock last stepped, whichever times the datagram where it can have arrived (no
// earlier than the datagram before it, nor than kLongestWaitSeconds ago, nor after now), the later
// where both do; else it is taken at the nearer of those bounds.
class StampClock {
 public:
  static constexpr double kLongestWaitSeconds = 60.0;
  // A change of the offset between two readings beyond this is a step (a time service slews the
  // wall clock by far less).
  static constexpr int64_t kStepNs = 20000000;
  // The longest reading of the wall clock taken at once.
  static constexpr int64_t kReadingNs = 1000000;

  explicit StampClock(std::function<int64_t(int64_t)> wall) : wall_(std::move(wall)) {}
  static int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + static_cast<int64_t>(time.tv_nsec);
  }
  // The seconds of the steady clock at which the datagram the system stamped arrived.
  double Arrival(const timespec& stamp) {
    const int64_t stampNs = Seen(Nanoseconds(stamp));
    // The wall clock read between two readings of the steady clock, again where the thread lost
    // its turn between them.
    const auto steady = [] {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
    int64_t wallNs = 0, steadyNs = 0;
    for (int tries = 0; tries < 3; ++tries) {
      const int64_t first = steady();
      timespec wall{};
      clock_gettime(CLOCK_REALTIME, &wall);
      wallNs = Seen(Nanoseconds(wall));
      const int64_t second = steady();
      steadyNs = first + (second - first) / 2;
      if (second - first < kReadingNs) break;
    }
    const int64_t offset = wallNs - steadyNs;
    if (known_ && (offset - offset_ > kStepNs || offset_ - offset > kStepNs)) {
      before_ = offset_;
      steppedAt_ = steadyNs;
      stepped_ = true;
    }
    offset_ = offset;
    known_ = true;
    const double now = static_cast<double>(steadyNs) / 1e9;
    if (stepped_ && now - static_cast<double>(steppedAt_) / 1e9 > kLongestWaitSeconds) stepped_ = false;
    const double earliest = std::max(last_, now - kLongestWaitSeconds);
    const auto possible = [&](double seconds) { return seconds >= earliest && seconds <= now; };
    const double current = static_cast<double>(stampNs - offset_) / 1e9;
    const double before = static_cast<double>(stampNs - before_) / 1e9;
    double arrival = std::clamp(current, earliest, now);
    if (stepped_ && possible(before) && (!possible(current) || before > current)) arrival = before;
    last_ = arrival;
    return arrival;
  }

 private:
  int64_t Seen(int64_t systemNs) const { return wall_ ? wall_(systemNs) : systemNs; }
  std::function<int64_t(int64_t)> wall_;
  bool known_ = false, stepped_ = false;
  // The offset (wall minus steady) at the last reading, the one before the last step, and when
  // that step was seen.
  int64_t offset_ = 0, before_ = 0, steppedAt_ = 0;
  double last_ = 0.0;
};

// =============================== the frame socket's pump ===============================

// The frame socket read on a thread of its own as fast as datagrams come, each with its sender,
// its arrival and the drops before it, into a queue bounded in bytes: the frames of a burst behind
// a slow handler wait here rather than in the socket's buffer, which the system caps. A datagram
// without room is dropped and counted with the socket's own drops.
class FramePump {
 public:
  struct Item {
    std::vector<char> bytes;
    FrameArrival arrival;
  };
  // Takes the socket (closed also when starting the thread throws, which is thrown on).
  FramePump(int socket, size_t roomBytes, std::function<int64_t(int64_t)> wallClock)
      : socket_(socket), room_(roomBytes), stamps_(std::move(wallClock)) {
    ready_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    try {
      if (ready_ < 0 || stop_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
      buffer_.resize(kDatagramRoom);
      thread_ = std::thread([this] {
        fault_ = kw::core::RunThreadBody([this] { Run(); });
        ended_ = true;
        Signal();
      });
    } catch (...) {
      CloseAll();
      throw;
    }
  }
  ~FramePump() {
    const uint64_t one = 1;
    (void)!write(stop_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    CloseAll();
  }
  FramePump(const FramePump&) = delete;
  FramePump& operator=(const FramePump&) = delete;

  // Readable when the queue went from empty to holding a datagram, or drops rose.
  int ReadyFd() const { return ready_; }
  // Moves the oldest datagram into item (whose buffer goes back to the pump); false when none waits.
  bool Take(Item& item) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    if (item.bytes.capacity() > 0 && item.bytes.capacity() <= kSpareBytes && spare_.size() < kSpareKept) {
      item.bytes.clear();
      spare_.push_back(std::move(item.bytes));
    }
    queued_ -= Cost(queue_.front().bytes.size());
    item = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  bool Waiting() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
  }
  // Whether no datagram waits, neither in the queue nor in the socket.
  bool Dry() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!queue_.empty()) return false;
    pollfd watched{socket_, POLLIN, 0};
    return poll(&watched, 1, 0) <= 0 || (watched.revents & POLLIN) == 0;
  }
  // The datagrams dropped since the socket opened: those the socket had no room for (where the
  // system counts them) and those the queue had none for.
  int64_t Drops() const { return drops_.load(); }
  // What ended the pump's thread (null: it reads on).
  std::exception_ptr Fault() {
    return ended_.load() ? fault_ : nullptr;
  }

 private:
  // The buffers of datagrams handed on kept for the next ones: how many, and the largest kept.
  static constexpr size_t kSpareKept = 64;
  static constexpr size_t kSpareBytes = 65536;
  // A datagram's cost in the queue: its bytes and what keeping it takes.
  static size_t Cost(size_t size) { return size + sizeof(Item) + 64; }

  void CloseAll() {
    if (socket_ >= 0) close(socket_);
    if (ready_ >= 0) close(ready_);
    if (stop_ >= 0) close(stop_);
    socket_ = ready_ = stop_ = -1;
  }
  void Signal() {
    const uint64_t one = 1;
    (void)!write(ready_, &one, sizeof one);
  }
  void Run() {
    pthread_setname_np(pthread_self(), "kw-frames-in");
    (void)RaiseFrameThread();
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint32_t)) + CMSG_SPACE(sizeof(timespec)) + 64];
#if defined(SO_RXQ_OVFL) && defined(SO_MEMINFO)
    const bool countsDrops = true;
#else
    const bool countsDrops = false;
#endif
    // The system's 32-bit count, followed past its wrap; a datagram queued before the count seen
    // last carries a smaller one.
    uint32_t lastCount = 0;
    int64_t socketDrops = 0, queueDrops = 0;
    const auto followDrops = [&](uint32_t count) {
      const auto step = static_cast<int32_t>(count - lastCount);
      if (step <= 0) return;
      socketDrops += step;
      lastCount = count;
    };
    for (;;) {
      pollfd watched[2] = {{stop_, POLLIN, 0}, {socket_, POLLIN, 0}};
      if (poll(watched, 2, -1) < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if ((watched[0].revents & POLLIN) != 0) return;
      if ((watched[1].revents & (POLLIN | POLLERR)) == 0) continue;
      for (int k = 0; k < FrameSocketThread::kMaxDatagramsInARow; ++k) {
        const std::lock_guard<std::mutex> lock(mutex_);
        FrameArrival arrival;
        iovec part{buffer_.data(), buffer_.size()};
        msghdr message{};
        message.msg_name = arrival.sender;
        message.msg_namelen = sizeof arrival.sender;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(socket_, &message, MSG_DONTWAIT);
        if (got < 0) {
          // The socket ran dry: drops that no datagram after them told are told now.
          if (countsDrops && errno == EAGAIN) {
            uint32_t info[SK_MEMINFO_VARS] = {};
            socklen_t length = sizeof info;
            if (getsockopt(socket_, SOL_SOCKET, SO_MEMINFO, info, &length) == 0 &&
                length > SK_MEMINFO_DROPS * sizeof(uint32_t)) {
              followDrops(info[SK_MEMINFO_DROPS]);
              if (socketDrops + queueDrops > drops_.load()) {
                drops_ = socketDrops + queueDrops;
                Signal();
              }
            }
          }
          break;
        }
        arrival.senderLength = message.msg_namelen;
        for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr; item = CMSG_NXTHDR(&message, item)) {
          if (item->cmsg_level != SOL_SOCKET) continue;
#ifdef SO_RXQ_OVFL
          if (item->cmsg_type == SO_RXQ_OVFL && item->cmsg_len >= CMSG_LEN(sizeof(uint32_t))) {
            uint32_t dropped = 0;
            std::memcpy(&dropped, CMSG_DATA(item), sizeof dropped);
            followDrops(dropped);
          }
#endif
          if (item->cmsg_type == SCM_TIMESTAMPNS && item->cmsg_len >= CMSG_LEN(sizeof(timespec))) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(item), sizeof stamp);
            // The system stamps the wall clock.
            arrival.arrivalSeconds = stamps_.Arrival(stamp);
          }
        }
        const size_t size = static_cast<size_t>(got);
        // Always room for one, however large the room is set.
        bool kept = queue_.empty() || queued_ + Cost(size) <= room_;
        if (kept) {
          try {
            std::vector<char> bytes;
            if (!spare_.empty()) {
              bytes = std::move(spare_.back());
              spare_.pop_back();
            }
            bytes.assign(buffer_.data(), buffer_.data() + size);
            arrival.drops = socketDrops + queueDrops;
            queue_.push_back(Item{std::move(bytes), arrival});
          } catch (const std::bad_alloc&) {
            kept = false;
          }
        }
        if (!kept) {
          ++queueDrops;
          drops_ = socketDrops + queueDrops;
          continue;
        }
        drops_ = socketDrops + queueDrops;
        queued_ += Cost(size);
        if (queue_.size() == 1) Signal();
      }
    }
  }

  int socket_ = -1;
  int ready_ = -1;
  int stop_ = -1;
  const size_t room_;
  StampClock stamps_;
  std::vector<char> buffer_;
  std::mutex mutex_;
  std::deque<Item> queue_;
  size_t queued_ = 0;
  std::vector<std::vector<char>> spare_;
  std::atomic<int64_t> drops_{0};
  std::atomic<bool> ended_{false};
  std::exception_ptr fault_;
  std::thread thread_;
};

// =============================== the frame socket's thread ===============================

struct FrameSocketThread::State {
  Reader reader;
  Fault fault;
  // Told when what the thread's own work threw ended it.
  Ended ended_;
  // Called at each turn of the thread's loop (under the mutex while it is set).
  std::function<void()> turn;
  // The wall clock of the sockets opened next (empty: the system's).
  std::function<int64_t(int64_t)> wallClock;
  // The thread ended by what its own work threw: no request waits for it, and the next opening
  // starts a new one.
  bool ended = false;
  std::string endedReason;
  // The thread's own: the pump of the socket it reads and its opening.
  std::unique_ptr<FramePump> pump;
  uint64_t opening = 0;
  int wake = -1;
  std::mutex mutex;
  std::condition_variable done;
  // A socket to take over (-1: none, the one held is closed) and the requests made and done.
  int nextSocket = -1;
  uint64_t nextOpening = 0;
  size_t nextQueueBytes = 0;
  uint64_t requested = 0;
  uint64_t served = 0;
  std::atomic<bool> waiting{false};
  bool quit = false;
  // A drain asked for: told once every datagram that arrived up to drainUntil was handed on.
  std::function<void()> drained;
  double drainUntil = 0.0;
  std::atomic<FrameSocketThread::Priority> priority{FrameSocketThread::Priority::Ordinary};
  std::thread thread;
};

FrameSocketThread::FrameSocketThread(Reader reader, Fault fault, Ended ended) : state_(std::make_unique<State>()) {
  state_->reader = std::move(reader);
  state_->fault = std::move(fault);
  state_->ended_ = std::move(ended);
  state_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  state_->thread = std::thread([this] { Run(); });
}

void FrameSocketThread::SetTurn(std::function<void()> turn) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->turn = std::move(turn);
}

void FrameSocketThread::SetWallClock(std::function<int64_t(int64_t)> clock) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->wallClock = std::move(clock);
}

FrameSocketThread::~FrameSocketThread() {
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->quit = true;
  }
  state_->waiting = true;
  const uint64_t one = 1;
  if (state_->wake >= 0) (void)!write(state_->wake, &one, sizeof one);
  {
    // The thread may be waiting for the live data lock to hand on a datagram.
    const kw::workspace::LiveLockRelease release;
    if (state_->thread.joinable()) state_->thread.join();
  }
  if (state_->nextSocket >= 0) close(state_->nextSocket);
  if (state_->wake >= 0) close(state_->wake);
}

FrameSocketThread::Priority FrameSocketThread::GetPriority() const { return state_->priority.load(); }

bool FrameSocketThread::Open(const std::string& address, uint16_t port, uint64_t opening, int receiveBuffer,
                             size_t queueBytes, uint16_t& bound, std::string& error) {
  Close();
  bool ended = false;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    ended = state_->ended;
  }
  if (ended) {
    // The thread that ended on its own fault gives way to a new one.
    if (state_->thread.joinable()) state_->thread.join();
    {
      const std::lock_guard<std::mutex> lock(state_->mutex);
      state_->ended = false;
      state_->served = state_->requested;
      state_->waiting = false;
    }
    const std::exception_ptr refused = kw::core::RunThreadBody([this] { state_->thread = std::thread([this] { Run(); }); });
    if (refused) {
      const std::lock_guard<std::mutex> lock(state_->mutex);
      state_->ended = true;
      error = "its reading thread could not be started (" + kw::core::ThreadFaultReason(refused) + ")";
      return false;
    }
  }
  const int fd = BindDatagramSocket(address, port, receiveBuffer, bound, error);
  if (fd < 0) return false;
  const std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->ended) {
    // It ended meanwhile: no frame would be read from the socket.
    close(fd);
    error = "its reading thread stopped (" + state_->endedReason + ")";
    return false;
  }
  if (state_->nextSocket >= 0) close(state_->nextSocket);
  state_->nextSocket = fd;
  state_->nextOpening = opening;
  state_->nextQueueBytes = queueBytes;
  ++state_->requested;
  state_->waiting = true;
  const uint64_t one = 1;
  (void)!write(state_->wake, &one, sizeof one);
  return true;
}

void FrameSocketThread::DrainThen(double untilSeconds, std::function<void()> done) {
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->ended && !state_->quit) {
      state_->drained = std::move(done);
      state_->drainUntil = untilSeconds;
      done = nullptr;
    }
  }
  // No thread reads: nothing is left to hand on.
  if (done) {
    done();
    return;
  }
  const uint64_t one = 1;
  (void)!write(state_->wake, &one, sizeof one);
}

void FrameSocketThread::Close() {
  uint64_t request = 0;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->nextSocket >= 0) close(state_->nextSocket);
    state_->nextSocket = -1;
    request = ++state_->requested;
    state_->waiting = true;
  }
  const uint64_t one = 1;
  (void)!write(state_->wake, &one, sizeof one);
  if (std::this_thread::get_id() == state_->thread.get_id()) return;
  // The socket is closed once the thread has taken the request; the live data lock is given up
  // meanwhile, since the thread may be waiting for it to hand on a datagram (which the closed
  // opening then drops).
  const kw::workspace::LiveLockRelease release;
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->done.wait(lock, [&] { return state_->served >= request || state_->quit || state_->ended; });
}

void FrameSocketThread::Run() {
  // What a datagram's handling throws is caught where it is handed on (Read); what the thread's own
  // work throws ends the thread here, its socket closed, rather than the program, and is told to
  // the ended handler with the opening it read for.
  const std::exception_ptr error = kw::core::RunThreadBody([this] { Read(); });
  if (!error) return;
  state_->pump.reset();
  uint64_t opening = state_->opening;
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    // A socket handed over meanwhile is the one no frame will be read from now.
    if (state_->served < state_->requested && state_->nextSocket >= 0) opening = state_->nextOpening;
    (void)kw::core::RunThreadBody([&] { state_->endedReason = kw::core::ThreadFaultReason(error); });
    state_->ended = true;
    state_->done.notify_all();
  }
  if (state_->ended_) (void)kw::core::RunThreadBody([&] { state_->ended_(opening, error); });
}

void FrameSocketThread::Read() {
  pthread_setname_np(pthread_self(), "kw-frames");
  state_->priority = RaiseFrameThread();
  std::unique_ptr<FramePump>& pump = state_->pump;
  uint64_t& opening = state_->opening;
  // The drops told since the socket opened, and the datagrams numbered.
  int64_t told = 0;
  uint64_t serial = 0;
  FramePump::Item item;
  // The drain under way (empty: none), told once it is done.
  std::function<void()> drained;
  double drainUntil = 0.0;
  const auto drainDone = [&drained] {
    if (!drained) return;
    const std::function<void()> done = std::move(drained);
    drained = nullptr;
    done();
  };
  for (;;) {
    // Datagrams left in the queue after a turn's last are read at once.
    const bool waiting = pump && pump->Waiting();
    pollfd watched[2] = {{state_->wake, POLLIN, 0}, {pump ? pump->ReadyFd() : -1, POLLIN, 0}};
    const nfds_t count = pump ? 2 : 1;
    // Without its wake-up the thread looks for requests now and then instead.
    const int timeoutMs = waiting ? 0 : state_->wake >= 0 ? -1 : 50;
    if (poll(watched, count, timeoutMs) < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if ((watched[0].revents & POLLIN) != 0) {
      uint64_t value = 0;
      (void)!read(state_->wake, &value, sizeof value);
    }
    if (count == 2 && (watched[1].revents & POLLIN) != 0) {
      uint64_t value = 0;
      (void)!read(watched[1].fd, &value, sizeof value);
    }
    bool replaced = false;
    {
      const std::lock_guard<std::mutex> lock(state_->mutex);
      if (state_->served < state_->requested) {
        replaced = true;
        // The pump of the socket before ends (and closes it) before the next is read.
        pump.reset();
        opening = state_->nextOpening;
        const int next = state_->nextSocket;
        told = 0;
        state_->nextSocket = -1;
        state_->served = state_->requested;
        state_->waiting = false;
        state_->done.notify_all();
        if (next >= 0) pump = std::make_unique<FramePump>(next, state_->nextQueueBytes, state_->wallClock);
      }
      if (state_->quit) break;
      if (state_->drained) {
        // A drain asked again replaces the one under way, which is done as far as it went.
        if (drained) drained();
        drained = std::move(state_->drained);
        state_->drained = nullptr;
        drainUntil = state_->drainUntil;
      }
      if (state_->turn) state_->turn();
    }
    // A socket replaced or closed ends the drain: its datagrams are no longer the stream's.
    if (drained && (!pump || replaced)) drainDone();
    if (!pump || (!drained && !waiting && (watched[1].revents & POLLIN) == 0)) continue;
    for (int k = 0; k < kMaxDatagramsInARow && !state_->waiting.load(); ++k) {
      if (!pump->Take(item)) {
        // What ended the pump ends the thread, as a fault of its own would.
        if (const std::exception_ptr fault = pump->Fault()) std::rethrow_exception(fault);
        // A drain ends once the socket ran dry.
        if (drained && pump->Dry()) drainDone();
        // Drops that no datagram after them told are told now.
        if (const int64_t drops = pump->Drops(); drops > told) {
          told = drops;
          FrameArrival lost;
          lost.drops = drops;
          Hand(nullptr, 0, opening, lost);
        }
        break;
      }
      FrameArrival& arrival = item.arrival;
      arrival.serial = ++serial;
      told = std::max(told, arrival.drops);
      Hand(item.bytes.data(), item.bytes.size(), opening, arrival);
      // A drain ends at the first datagram that arrived after its moment (one whose arrival is
      // not known counts as arriving when it was read).
      if (drained) {
        const double at = arrival.arrivalSeconds >= 0.0
                              ? arrival.arrivalSeconds
                              : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (at > drainUntil) drainDone();
      }
    }
  }
  pump.reset();
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->done.notify_all();
}

void FrameSocketThread::Hand(const char* data, size_t size, uint64_t opening, const FrameArrival& arrival) {
  const std::exception_ptr error = kw::core::RunThreadBody([&] { state_->reader(data, size, opening, arrival); });
  // The datagram is dropped; the fault is told (what telling it throws is let go: the thread reads on).
  if (error && state_->fault) (void)kw::core::RunThreadBody([&] { state_->fault(opening, error); });
}

namespace {

// The sender's address as text and its port; false for a family the frame socket does not take.
bool SenderText(const FrameArrival& arrival, std::string& text, uint16_t& port) {
  char buffer[INET6_ADDRSTRLEN] = {};
  sockaddr_storage storage{};
  std::memcpy(&storage, arrival.sender, std::min<size_t>(arrival.senderLength, sizeof storage));
  if (storage.ss_family == AF_INET && arrival.senderLength >= sizeof(sockaddr_in)) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
    if (inet_ntop(AF_INET, &v4->sin_addr, buffer, sizeof buffer) == nullptr) return false;
    port = ntohs(v4->sin_port);
  } else if (storage.ss_family == AF_INET6 && arrival.senderLength >= sizeof(sockaddr_in6)) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    if (inet_ntop(AF_INET6, &v6->sin6_addr, buffer, sizeof buffer) == nullptr) return false;
    port = ntohs(v6->sin6_port);
  } else {
    return false;
  }
  text = buffer;
  return true;
}

// Whether the sender's address is the server's (an IPv4 address given as IPv6 counts as itself).
bool SameAddress(const FrameArrival& sender, const FrameArrival& server) {
  sockaddr_storage a{}, b{};
  std::memcpy(&a, sender.sender, std::min<size_t>(sender.senderLength, sizeof a));
  std::memcpy(&b, server.sender, std::min<size_t>(server.senderLength, sizeof b));
  const auto v4Of = [](const sockaddr_storage& s, in_addr& out) {
    if (s.ss_family == AF_INET) {
      out = reinterpret_cast<const sockaddr_in*>(&s)->sin_addr;
      return true;
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&s);
    if (s.ss_family == AF_INET6 && IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
      std::memcpy(&out, v6->sin6_addr.s6_addr + 12, sizeof out);
      return true;
    }
    return false;
  };
  in_addr x{}, y{};
  if (v4Of(a, x) && v4Of(b, y)) return x.s_addr == y.s_addr;
  if (a.ss_family == AF_INET6 && b.ss_family == AF_INET6)
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(&b)->sin6_addr, sizeof(in6_addr)) == 0;
  return false;
}

bool IsLoopback(const FrameArrival& address) {
  sockaddr_storage a{};
  std::memcpy(&a, address.sender, std::min<size_t>(address.senderLength, sizeof a));
  if (a.ss_family == AF_INET) return (ntohl(reinterpret_cast<const sockaddr_in*>(&a)->sin_addr.s_addr) >> 24) == 127;
  if (a.ss_family != AF_INET6) return false;
  const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr;
  return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

}  // namespace

// =============================== the transport ===============================

QtStreamTransport::QtStreamTransport(QObject* parent) : QObject(parent), tcp_(new QTcpSocket(this)) {
  connect(tcp_, &QTcpSocket::readyRead, this, &QtStreamTransport::OnTcpReadable);
  connect(tcp_, &QTcpSocket::disconnected, this, &QtStreamTransport::OnTcpGone);
  connect(tcp_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { OnTcpGone(); });
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    const kw::workspace::LiveLockGuard live;
    if (events_ != nullptr) events_->OnTimer();
  });
  watchTimer_.setSingleShot(true);
  connect(&watchTimer_, &QTimer::timeout, this, [this] {
    const kw::workspace::LiveLockGuard live;
    if (events_ != nullptr) events_->OnWatchTimer();
  });
}

QtStreamTransport::~QtStreamTransport() {
  preparer_ = nullptr;
  {
    const kw::workspace::LiveLockGuard live;
    events_ = nullptr;
    udpOpen_ = false;
    ++opening_;
  }
  frames_.reset();
  timer_.stop();
  watchTimer_.stop();
  tcpOpen_ = false;
  tcp_->abort();
}

bool QtStreamTransport::ConnectTcp(const std::string& address, uint16_t port, int32_t timeoutMs) {
  CloseTcp();
  const QHostAddress host(QString::fromStdString(address));
  if (host.isNull()) return false;
  tcp_->connectToHost(host, port);
  if (!tcp_->waitForConnected(timeoutMs > 0 ? timeoutMs : 1)) {
    tcp_->abort();
    return false;
  }
  tcp_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  tcpOpen_ = true;
  ++tcpConnection_;
  // Bytes that came with the connection are handed on once the caller has finished connecting.
  if (tcp_->bytesAvailable() > 0) QMetaObject::invokeMethod(this, &QtStreamTransport::OnTcpReadable, Qt::QueuedConnection);
  return true;
}

bool QtStreamTransport::SendTcp(const std::string& bytes) {
  if (!tcpOpen_) return false;
  const qint64 written = tcp_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (written != static_cast<qint64>(bytes.size())) return false;
  tcp_->flush();
  return true;
}

void QtStreamTransport::CloseTcp() {
  tcpOpen_ = false;
  // No closed event follows, also not one waiting for the last frames.
  ++tcpConnection_;
  tcp_->abort();
}

bool QtStreamTransport::TcpOpen() const { return tcpOpen_; }

bool QtStreamTransport::OpenUdp(const std::string& address, uint16_t port) {
  CloseUdp();
  udpError_.clear();
  if (!frames_) {
    const std::exception_ptr refused = kw::core::RunThreadBody([this] {
      frames_ = std::make_unique<FrameSocketThread>(
          [this](const char* data, size_t size, uint64_t opening, const FrameArrival& arrival) {
            OnDatagram(data, size, opening, arrival);
          },
          [this](uint64_t opening, const std::exception_ptr& error) { OnDatagramFault(opening, error); },
          [this](uint64_t opening, const std::exception_ptr& error) { OnFrameThreadEnded(opening, error); });
    });
    if (refused) {
      udpError_ = "its reading thread could not be started (" + kw::core::ThreadFaultReason(refused) + ")";
      return false;
    }
  }
  frames_->SetTurn(frameThreadTurn);
  frames_->SetWallClock(wallClock);
  uint64_t opening = 0;
  {
    const kw::workspace::LiveLockGuard live;
    opening = ++opening_;
  }
  uint16_t bound = 0;
  if (!frames_->Open(address, port, opening, frameSocketBuffer, frameQueueBytes, bound, udpError_)) return false;
  const kw::workspace::LiveLockGuard live;
  if (opening != opening_) {
    udpError_ = "the frame socket was closed while it opened";
    return false;
  }
  udpOpen_ = true;
  udpPort_ = bound;
  queueBytes_ = frameQueueBytes;
  // The server's address, which its frames come from.
  server_ = FrameArrival();
  sockaddr_in v4{};
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    std::memcpy(server_.sender, &v4, sizeof v4);
    server_.senderLength = sizeof v4;
  } else if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    std::memcpy(server_.sender, &v6, sizeof v6);
    server_.senderLength = sizeof v6;
  }
  // A server on this computer sends from any of its addresses.
  localAddresses_.clear();
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) == 0) {
    for (const ifaddrs* item = interfaces; item != nullptr; item = item->ifa_next) {
      if (item->ifa_addr == nullptr) continue;
      const int family = item->ifa_addr->sa_family;
      if (family != AF_INET && family != AF_INET6) continue;
      FrameArrival local;
      local.senderLength = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
      std::memcpy(local.sender, item->ifa_addr, local.senderLength);
      localAddresses_.push_back(local);
    }
    freeifaddrs(interfaces);
  }
  serverLocal_ = OnThisComputer(server_);
  hostOpening_ = 0;
  preparer_ = events_;
  return true;
}

bool QtStreamTransport::OnThisComputer(const FrameArrival& address) const {
  if (IsLoopback(address)) return true;
  return std::any_of(localAddresses_.begin(), localAddresses_.end(),
                     [&](const FrameArrival& local) { return SameAddress(address, local); });
}

void QtStreamTransport::CloseUdp() {
  preparer_ = nullptr;
  {
    const kw::workspace::LiveLockGuard live;
    const bool wasOpen = udpOpen_;
    udpOpen_ = false;
    udpPort_ = 0;
    ++opening_;
    if (!wasOpen) return;
  }
  if (frames_) frames_->Close();
}

bool QtStreamTransport::UdpOpen() const { return udpOpen_; }

uint16_t QtStreamTransport::UdpPort() const { return udpOpen_ ? udpPort_ : 0; }

void QtStreamTransport::OnOwnThread(std::function<void()> action) {
  // The timers belong to the user-interface thread; a call from another thread is passed there.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
    return;
  }
  action();
}

void QtStreamTransport::StartTimer(int32_t milliseconds) {
  OnOwnThread([this, milliseconds] { timer_.start(std::max(milliseconds, 0)); });
}

void QtStreamTransport::StopTimer() {
  OnOwnThread([this] { timer_.stop(); });
}

void QtStreamTransport::StartWatchTimer(int32_t milliseconds) {
  OnOwnThread([this, milliseconds] { watchTimer_.start(std::max(milliseconds, 0)); });
}

void QtStreamTransport::StopWatchTimer() {
  OnOwnThread([this] { watchTimer_.stop(); });
}

QtStreamTransport::LockWaits QtStreamTransport::FrameLockWaits() const {
  LockWaits waits;
  waits.datagrams = waitedDatagrams_.load();
  waits.longestMs = static_cast<double>(waitLongestNs_.load()) / 1e6;
  waits.totalMs = static_cast<double>(waitTotalNs_.load()) / 1e6;
  waits.overOneMs = waitsOverOneMs_.load();
  return waits;
}

std::string QtStreamTransport::FrameThreadPriority() const {
  if (!frames_) return {};
  switch (frames_->GetPriority()) {
    case FrameSocketThread::Priority::Ordinary: return "ordinary";
    case FrameSocketThread::Priority::ShortTurns: return "short turns";
    case FrameSocketThread::Priority::Nice: return "nice";
    case FrameSocketThread::Priority::RealTime: return "real-time";
  }
  return {};
}

void QtStreamTransport::ResetFrameLockWaits() {
  waitedDatagrams_ = 0;
  waitLongestNs_ = 0;
  waitTotalNs_ = 0;
  waitsOverOneMs_ = 0;
}


void QtStreamTransport::OnDatagram(const char* data, size_t size, uint64_t opening, const FrameArrival& arrival) {
  DatagramOrigin origin;
  if (data != nullptr) {
    // The sender's text is made again only when the sender changes.
    if (arrival.senderLength != lastSender_.senderLength ||
        std::memcmp(arrival.sender, lastSender_.sender, arrival.senderLength) != 0) {
      lastSender_ = arrival;
      if (!SenderText(arrival, lastSenderText_, lastSenderPort_)) {
        lastSenderText_ = "an unknown address";
        lastSenderPort_ = 0;
      }
    }
    origin.address = lastSenderText_;
    origin.port = lastSenderPort_;
    origin.socketDrops = arrival.drops;
    origin.arrivalSeconds = arrival.arrivalSeconds;
    origin.serial = arrival.serial;
    // Read before the lock is taken for it, while the user-interface thread may hold it.
    if (IStreamTransportEvents* preparer = preparer_.load()) preparer->PrepareDatagram(data, size, origin);
  }
  const auto asked = std::chrono::steady_clock::now();
  const kw::workspace::LiveLockGuard live;
  const int64_t waited = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - asked).count();
  ++waitedDatagrams_;
  waitTotalNs_ += waited;
  if (waited > waitLongestNs_.load()) waitLongestNs_ = waited;
  if (waited > 1000000) ++waitsOverOneMs_;
  // A datagram of a socket closed (or replaced) meanwhile is dropped.
  if (!udpOpen_ || opening != opening_ || events_ == nullptr) return;
  if (data == nullptr) {
    events_->OnDatagramsLost(arrival.drops);
    return;
  }
  origin.fromServerAddress = server_.senderLength == 0 || SameAddress(arrival, server_);
  if (origin.fromServerAddress) {
    origin.fromServerHost = true;
  } else {
    // Made again only when the sender changes.
    if (hostOpening_ != opening_ || arrival.senderLength != hostSender_.senderLength ||
        std::memcmp(arrival.sender, hostSender_.sender, arrival.senderLength) != 0) {
      hostSender_ = arrival;
      hostOpening_ = opening_;
      hostSenderOnServer_ = serverLocal_ && OnThisComputer(arrival);
    }
    origin.fromServerHost = hostSenderOnServer_;
  }
  events_->OnDatagram(data, size, origin);
}

void QtStreamTransport::OnDatagramFault(uint64_t opening, const std::exception_ptr& error) {
  const std::string reason = kw::core::ThreadFaultReason(error);
  const kw::workspace::LiveLockGuard live;
  if (!udpOpen_ || opening != opening_ || events_ == nullptr) return;
  events_->OnDatagramFailed(reason);
}

void QtStreamTransport::OnFrameThreadEnded(uint64_t opening, const std::exception_ptr& error) {
  std::string reason = kw::core::ThreadFaultReason(error);
  // Told on the transport's own thread, where the frame socket is closed and opened; a transport
  // gone meanwhile drops the event.
  QMetaObject::invokeMethod(
      this,
      [this, opening, reason = std::move(reason)] {
        {
          const kw::workspace::LiveLockGuard live;
          if (!udpOpen_ || opening != opening_) return;
        }
        CloseUdp();
        const kw::workspace::LiveLockGuard live;
        if (events_ != nullptr) events_->OnFramesEnded(reason);
      },
      Qt::QueuedConnection);
}

void QtStreamTransport::OnTcpReadable() {
  const kw::workspace::LiveLockGuard live;
  // Each read is handed on at once; an event may close the connection, which ends the loop.
  char buffer[16384];
  int reads = 0;
  while (tcpOpen_ && tcp_->bytesAvailable() > 0 && reads++ < 1024) {
    const qint64 got = tcp_->read(buffer, sizeof buffer);
    if (got <= 0) break;
    if (events_ != nullptr) events_->OnTcpBytes(buffer, static_cast<size_t>(got));
  }
  if (tcpOpen_ && tcp_->bytesAvailable() > 0)
    QMetaObject::invokeMethod(this, &QtStreamTransport::OnTcpReadable, Qt::QueuedConnection);
}

void QtStreamTransport::OnTcpGone() {
  const kw::workspace::LiveLockGuard live;
  if (!tcpOpen_) return;
  // What the server sent before it closed is read first.
  OnTcpReadable();
  if (!tcpOpen_) return;
  tcpOpen_ = false;
  tcp_->abort();
  // The frames the server sent before it closed, waiting in the frame socket, are the stream's
  // last ones: they are handed on before the close is told.
  if (udpOpen_ && frames_) {
    const uint64_t connection = tcpConnection_;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    frames_->DrainThen(now, [this, connection] {
      QMetaObject::invokeMethod(this, [this, connection] { OnTcpGoneAfterFrames(connection); }, Qt::QueuedConnection);
    });
    return;
  }
  if (events_ != nullptr) events_->OnTcpClosed();
}

void QtStreamTransport::OnTcpGoneAfterFrames(uint64_t connection) {
  const kw::workspace::LiveLockGuard live;
  if (tcpOpen_ || connection != tcpConnection_) return;
  if (events_ != nullptr) events_->OnTcpClosed();
}

}  // namespace kw::realtime::ui
