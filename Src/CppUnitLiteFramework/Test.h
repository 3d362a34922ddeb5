#pragma once
// The base of every self-check case. Each case is one global object: its constructor links it at the front of
// the registry, so the case registered last runs first.

#include "CppUnitLiteFramework/TestString.h"

class TestResult;

class Test {
public:
    explicit Test(const TestString& name);
    Test(const Test&) = delete;
    Test& operator=(const Test&) = delete;
    // Frees the name and takes the case out of the registry, so that the registry never holds a destroyed case.
    virtual ~Test();

    virtual void Run(TestResult& result) = 0;

    TestString GetName() const { return name; }
    Test* GetNext() const { return next; }

protected:
    void LinkIntoRegistry();

    TestString name;
    Test* next = nullptr;
};

// The cases, as a singly linked list from head.
struct TestRegistry {
    Test* head;
};

TestRegistry& GetTestRegistry();
