#pragma once

#include <span>
#include <string_view>

namespace engine {

/// Names of an enum's values, for JSON. Specialise per enum, beside the enum:
///   template <> struct EnumTraits<State> { static std::span<const EnumName<State>> Names(); };
template <class E> struct EnumName {
    E value;
    std::string_view name;
};
template <class E> struct EnumTraits;

}  // namespace engine
