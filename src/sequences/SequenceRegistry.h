#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/FieldList.h"
#include "sequences/ISequence.h"

/// The step classes that scene JSON may name in a BaseSequence's list, with their fields.
class SequenceRegistry {
public:
    struct StepType {
        engine::TypeInfo info;                              // name and fields
        std::function<std::unique_ptr<ISequence>()> create;
        std::function<void*(ISequence*)> self;              // the concrete object the fields address
        std::function<const void*(const ISequence*)> constSelf;
    };

    static SequenceRegistry& Instance();

    /// Makes T known under name; false (logged) when the name was taken.
    template <class T> bool Register(const char* name)
    {
        StepType t;
        t.info.name = name;
        t.info.type = typeid(T);
        engine::FieldList<T> fields;
        T::Reflect(fields);
        t.info.fields = std::move(fields.Fields());
        t.create = [] { return std::unique_ptr<ISequence>(new T()); };
        t.self = [](ISequence* s) -> void* { return static_cast<T*>(s); };
        t.constSelf = [](const ISequence* s) -> const void* { return static_cast<const T*>(s); };
        return Add(std::move(t));
    }

    /// nullptr when no step has that name.
    const StepType* Find(const std::string& name) const;
    /// Every registered name, comma separated, for error messages.
    std::string Names() const;

private:
    bool Add(StepType type);
    std::map<std::string, StepType> _types;
};

/// An entry of a step list: {"type": "<step class>", <every field of that class>}. An
/// unknown type, a missing field, or a null or empty value (an unset reference) refuses
/// the entry with the file and the entry's JSON path.
template <> struct engine::FieldCodec<std::unique_ptr<ISequence>> {
    static bool Read(const nlohmann::json& j, std::unique_ptr<ISequence>& step, LoadContext& ctx);
    static nlohmann::json Write(const std::unique_ptr<ISequence>& step, SaveContext& ctx);
};

/// In a step's .cpp: makes the class loadable under its class name.
#define THRONG_REGISTER_SEQUENCE(Type)                                                              \
    namespace {                                                                                      \
    [[maybe_unused]] const bool THRONG_CONCAT(throngSequenceRegistered_, __LINE__) =                 \
        SequenceRegistry::Instance().Register<Type>(#Type);                                          \
    }
