#include "gui/TransferRunner.h"

#include <QCoreApplication>
#include <QThread>

#include "common/UserPrompts.h"

// Lives in the worker thread; every call crosses to the runner's thread.
class TransferRunner::Report : public TransferReport {
  public:
    explicit Report(TransferRunner& runner) : runner_(runner) {}

    void status(const QString& text) override { emit runner_.status(text); }
    void progress(qint64 done, qint64 total) override { emit runner_.progress(done, total); }
    void message(const QString& text) override {
        // The transfer goes on once the user has confirmed.
        QMetaObject::invokeMethod(
            &runner_, [this, text] { runner_.showMessage(text); }, Qt::BlockingQueuedConnection);
    }

  private:
    TransferRunner& runner_;
};

TransferRunner::TransferRunner(UserPrompts& prompts, QObject* parent)
    : QObject(parent), prompts_(prompts) {}

TransferRunner::~TransferRunner() {
    wait();
}

void TransferRunner::showMessage(const QString& text) {
    prompts_.message(text);
}

bool TransferRunner::start(std::function<void(TransferReport&)> work) {
    if (thread_) {
        return false;
    }
    thread_ = QThread::create([this, work = std::move(work)] {
        Report report(*this);
        work(report);
    });
    connect(thread_, &QThread::finished, this, [this] {
        thread_->deleteLater();
        thread_ = nullptr;
        emit finished();
    });
    thread_->start();
    return true;
}

void TransferRunner::wait() {
    if (thread_) {
        // A message box the work waits for needs this thread's events.
        while (!thread_->wait(20)) {
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }
}
