// How an application object creates a form: the reference holds the object's
// address while its constructor runs, as the program's global relies on.
#pragma once

#include <memory>
#include <new>

// Allocates a Form, stores its address in Reference, then constructs it with
// Owner. A constructor that throws leaves Reference null, frees the memory and
// lets the exception go on.
template <class Form, class Owner>
Form* ConstructForm(Form*& Reference, Owner* owner) {
  void* memory = ::operator new(sizeof(Form));
  Reference = static_cast<Form*>(memory);
  try {
    return new (memory) Form(owner);
  } catch (...) {
    Reference = nullptr;
    ::operator delete(memory);
    throw;
  }
}

// Destroys a form made by ConstructForm: the destructor, then the memory.
template <class Base>
struct FormDeleter {
  void operator()(Base* form) const {
    void* memory = dynamic_cast<void*>(form);
    form->~Base();
    ::operator delete(memory);
  }
};

template <class Base>
using FormPointer = std::unique_ptr<Base, FormDeleter<Base>>;
