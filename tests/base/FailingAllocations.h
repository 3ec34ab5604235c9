// Memory that runs out on request, for the code that must survive it: while a FailingAllocations object lives,
// every operator new on its thread throws std::bad_alloc. The test program's operator new is replaced for this;
// other threads, and the thread outside such a scope, allocate as usual.
#pragma once

namespace testing_support
{

class FailingAllocations
{
public:
    FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    ~FailingAllocations();
};

}  // namespace testing_support
