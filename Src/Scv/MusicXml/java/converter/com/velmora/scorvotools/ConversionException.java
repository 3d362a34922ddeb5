package com.velmora.scorvotools;

// A conversion that cannot go on: its message is shown to the user as it stands.
final class ConversionException extends Exception {
    private static final long serialVersionUID = 1L;

    ConversionException(String message) {
        super(message);
    }
}
