// Gives the target that builds the widget tests' precompiled header a source.
