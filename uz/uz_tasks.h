#pragma once

#include <functional>

// Runs task(i) for every i below `count`, on as many threads as it has, and returns once all
// have run; a task does not throw.
using UzTasks = std::function<void(int count, const std::function<void(int)>& task)>;
