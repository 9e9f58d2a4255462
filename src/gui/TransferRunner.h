#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "transfer/TransferReport.h"

class QThread;
class UserPrompts;

// Runs one transfer (or import) off the GUI thread, so the window stays
// responsive. Status entries and progress arrive as queued signals; a
// message the user must confirm is shown on the GUI thread while the
// transfer waits for it. One transfer at a time.
class TransferRunner : public QObject {
    Q_OBJECT

  public:
    TransferRunner(UserPrompts& prompts, QObject* parent = nullptr);
    ~TransferRunner() override;

    bool isRunning() const { return thread_ != nullptr; }
    // Starts the work in a thread of its own; false while another runs.
    bool start(std::function<void(TransferReport&)> work);
    // Waits until the running work has ended.
    void wait();

  signals:
    void status(const QString& text);
    void progress(qint64 done, qint64 total);
    void finished();

  private:
    class Report;
    void showMessage(const QString& text);

    UserPrompts& prompts_;
    QThread* thread_ = nullptr;
};
