/*
 * Keeps one flag pointer per thread; a nested scope puts the outer one back when it ends.
 */
#include "platform/work_stop.h"

namespace ovira {

namespace {

thread_local const std::atomic<bool>* t_stop = nullptr;

}  // namespace

WorkStopScope::WorkStopScope(const std::atomic<bool>* flag) : outer_(t_stop) { t_stop = flag; }

WorkStopScope::~WorkStopScope() { t_stop = outer_; }

bool Work_Stop_Asked() { return t_stop != nullptr && t_stop->load(std::memory_order_relaxed); }

}  // namespace ovira
