#pragma once

#include <QMetaType>

namespace PyraClient {

// The screen-scraping library's error codes, by its own numbers.
enum PYRALIBERROR {
    PYRA_OK = 0,
    PYRA_ERROR_GENERIC = 1,
    PYRA_ERROR_CAPTURE_FAILED = 2,
    PYRA_ERROR_WINDOW_GONE = 3,
    PYRA_ERROR_ACCESS_DENIED = 4,
    // The share service's answers come through as their HTTP-like codes.
    PYRA_ERROR_CONFLICT = 409,
    PYRA_ERROR_CODE_MAX = 0xFFFF,
};

// How grave an error is: whether the share goes on.
enum ErrorType {
    ErrorWarning = 0,
    ErrorFatal = 1,
    // Where an error comes from: the share itself, the share's room, or
    // elsewhere.
    ErrorShare = 0,
    ErrorRoom = 1,
    ErrorGeneral = 2,
};

}  // namespace PyraClient

Q_DECLARE_METATYPE(PyraClient::PYRALIBERROR)
Q_DECLARE_METATYPE(PyraClient::ErrorType)
