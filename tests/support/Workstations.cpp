#include "Workstations.h"

#include "data/DatabaseConnection.h"

#include <QThread>

#include <memory>
#include <vector>

namespace pexalo::test {

bool onWorkstations(const TestEngine &engine, int count,
                    const std::function<void(Workstation &)> &work)
{
    std::barrier<> barrier(count);
    const auto workstation = [&](int index) {
        DatabaseConnection connection;
        connection.open(engine.dataSource);
        Workstation self(connection, index, barrier);
        work(self);
        // The others no longer wait for this one.
        barrier.arrive_and_drop();
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int index = 0; index < count; ++index)
        threads.emplace_back(QThread::create(workstation, index));
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->start();
    bool finished = true;
    for (const std::unique_ptr<QThread> &thread : threads)
        finished = thread->wait(300000) && finished;
    return finished;
}

} // namespace pexalo::test
