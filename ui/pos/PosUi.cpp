// Anchor of the point-of-sale windows library.
