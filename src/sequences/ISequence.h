#pragma once

#include "engine/core/Routine.h"

/// One scripted step of a BaseSequence. Steps are plain objects owned by their runner.
class ISequence {
public:
    virtual ~ISequence() = default;
    /// Prepares the step; the runner calls it right before Do().
    virtual void Init() = 0;
    /// The step's work; the runner starts it on itself and the step is over when it ends.
    virtual engine::Routine Do() = 0;
    /// Name the step is authored under in scene JSON ("WaitOneFrame").
    virtual const char* TypeName() const = 0;
};

/// Inside a step class: its authored name and field list.
#define THRONG_SEQUENCE(Type)                                              \
public:                                                                    \
    const char* TypeName() const override { return #Type; }                \
    static void Reflect(::engine::FieldList<Type>& fields);
