#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::test {

// A pair of connected pseudo-terminals from socat: the collector opens one
// end as its serial port, the test writes the exchange's bytes into the
// other. With a link path, the collector's end is also reachable under that
// name, which goes when socat ends and comes back with a new pair: a line
// that drops and returns.
class PtyPair {
 public:
  explicit PtyPair(std::string link = {}) : link_(std::move(link)) {
    socat_.setProcessChannelMode(QProcess::MergedChannels);
    const QString first = link_.empty() ? QStringLiteral("pty,raw,echo=0")
                                        : QString::fromStdString("pty,raw,echo=0,link=" + link_);
    socat_.start("socat", {"-d", "-d", first, "pty,raw,echo=0"});
    if (!socat_.waitForStarted(10000)) return;
    QString err;
    const QRegularExpression re("PTY is (\\S+)");
    while (ends_.size() < 2 && socat_.waitForReadyRead(10000)) {
      err += QString::fromLocal8Bit(socat_.readAll());
      ends_.clear();
      for (auto it = re.globalMatch(err); it.hasNext();) ends_.push_back(it.next().captured(1).toStdString());
    }
    // socat reports the second end only once both exist; it is ready then.
  }
  ~PtyPair() { End(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ready() const { return ends_.size() == 2; }
  const std::string& collector_end() const { return link_.empty() ? ends_[0] : link_; }
  void Write(std::string_view bytes) {
    if (fd_ < 0) fd_ = ::open(ends_[1].c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd_, 0);
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The line drops: both ends close.
  void End() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (socat_.state() == QProcess::NotRunning) return;
    socat_.terminate();
    socat_.waitForFinished(5000);
  }

 private:
  std::string link_;
  QProcess socat_;
  std::vector<std::string> ends_;
  int fd_ = -1;
};

}  // namespace ovira::test
