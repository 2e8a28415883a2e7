// Fills the "%s" places of a message, in order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);
