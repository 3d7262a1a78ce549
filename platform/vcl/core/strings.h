// TStrings, the list-of-texts interface shared by string lists, list boxes,
// combo boxes and memos, and TStringList, the stand-alone list. Each text may
// carry an object pointer (not owned). Indexes outside the list throw
// EStringListError.
#pragma once

#include <vector>

#include "platform/vcl/core/ansistring.h"
#include "platform/vcl/core/object.h"

class TStrings : public TPersistent {
 public:
  virtual int Count() const = 0;
  virtual AnsiString Get(int index) const = 0;
  virtual void Put(int index, const AnsiString& s) = 0;
  virtual TObject* GetObject(int index) const = 0;
  virtual void PutObject(int index, TObject* object) = 0;
  virtual void Insert(int index, const AnsiString& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  AnsiString Strings(int index) const { return Get(index); }
  TObject* Objects(int index) const { return GetObject(index); }
  AnsiString operator[](int index) const { return Get(index); }

  // Returns the index of the new text.
  virtual int Add(const AnsiString& s);
  int AddObject(const AnsiString& s, TObject* object);
  void InsertObject(int index, const AnsiString& s, TObject* object);
  void AddStrings(const TStrings* other);
  void Assign(TPersistent* source) override;
  void Move(int from, int to);
  void Exchange(int a, int b);
  // Case-insensitive, as Windows compares; -1 when absent.
  virtual int IndexOf(const AnsiString& s) const;
  int IndexOfName(const AnsiString& name) const;
  int IndexOfObject(const TObject* object) const;

  // Lines ended by CR LF; setting splits at CR LF, LF or CR.
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  // Texts separated by commas, quoted when they hold blanks, commas or quotes.
  AnsiString CommaText() const;
  void SetCommaText(const AnsiString& text);
  // "name=value" lines.
  AnsiString Names(int index) const;
  AnsiString Values(const AnsiString& name) const;
  // An empty value removes the line.
  void SetValue(const AnsiString& name, const AnsiString& value);

  // False when the file cannot be opened; bytes are kept as they are (GBK).
  bool LoadFromFile(const AnsiString& fileName);
  [[nodiscard]] bool SaveToFile(const AnsiString& fileName) const;
  // Takes bytes held in memory as LoadFromFile takes a file's.
  void LoadFromBytes(const AnsiString& bytes) { LoadText(bytes); }

  // Nested: observers hear of changes once the outermost EndUpdate comes.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

 protected:
  // Called with true when updating starts and false when it ends.
  virtual void SetUpdateState(bool) {}
  // Takes the bytes LoadFromFile read; lists that read a format of their own override.
  virtual void LoadText(const AnsiString& bytes) { SetText(bytes); }
  void CheckIndex(int index, int count) const;

 private:
  int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const AnsiString& s) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const AnsiString& s) override;
  int IndexOf(const AnsiString& s) const override;

  // While sorted, Add places a text in order and Insert and Put throw.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void Sort();
  // Binary search of a sorted list: true when found; *index is where it is or would go.
  bool Find(const AnsiString& s, int* index) const;
  // What Add does with a text already in a sorted list.
  TDuplicates Duplicates = dupIgnore;
  bool CaseSensitive = false;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;

 private:
  struct Item {
    AnsiString text;
    TObject* object = nullptr;
  };
  int Compare(const AnsiString& a, const AnsiString& b) const;
  void Changing();
  void Changed();
  std::vector<Item> items_;
  bool sorted_ = false;
};
