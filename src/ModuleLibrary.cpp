// The module library is the product archive linked whole; this translation
// unit only gives the shared-library target a source of its own.
