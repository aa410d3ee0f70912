// The one source of the targets that compile a shared precompiled header.
