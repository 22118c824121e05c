// The translation unit that carries the area libraries' precompiled header.
