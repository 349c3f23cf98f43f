#pragma once

// The answer to a tunnel's start, which the client may give only after its install command has returned:
// the Windows client's service resolves endpoints and brings up its adapter afterwards, while wg-quick
// returns with the tunnel up.

#include "brenx/platform/command_result.h"

#include <QObject>

#include <memory>

namespace brenx {

class StartWatch : public QObject {
    Q_OBJECT

public:
    // A watch whose answer is known already.
    static std::unique_ptr<StartWatch> finished_with(const CommandResult& result);

    // Destroying a watch abandons the wait: no answer comes any more.
    ~StartWatch() override = default;

    bool finished() const { return finished_; }
    // The tunnel runs, or why it does not; valid once finished.
    const CommandResult& result() const { return result_; }

Q_SIGNALS:
    void ended();

protected:
    void finish(const CommandResult& result);

private:
    bool finished_ = false;
    CommandResult result_;
};

} // namespace brenx
