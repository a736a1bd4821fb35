" Run by vim.sh: checks the syntax groups at the known places of the sample,
" the compiler plugin's message format, and :make with the real compiler.
" Each failure is written to $FAILURES; vim ends with status 1 on any.
let s:failures = []
function! s:Fail(text) abort
  call add(s:failures, a:text)
endfunction

" The file type, found by the file's extension.
execute 'edit ' . fnameescape($SAMPLE)
if &filetype !=# 'drum'
  call s:Fail('filetype of ' . $SAMPLE . ' is "' . &filetype . '", not "drum"')
endif

" The group of each kind of the positions table.
let s:groups = {'comment': ['drumComment'], 'keyword': ['drumSet', 'drumRaw'],
      \ 'setting': ['drumSetKey'], 'intro': ['drumIntroKey'], 'value': ['drumValue'],
      \ 'rudiment': ['drumIntroName', 'drumRawName', 'drumPlayName'],
      \ 'note-type': ['drumNoteType'], 'volume': ['drumVolume'], 'flam': ['drumFlam'],
      \ 'voices': ['drumVoices'], 'error': ['drumBadToken', 'drumPlayError']}
let s:all = []
for s:list in values(s:groups)
  call extend(s:all, s:list)
endfor
for s:row in readfile($POSITIONS)
  if s:row =~# '^\s*\(#\|$\)'
    continue
  endif
  let [s:line, s:column, s:char, s:kind] = split(s:row)
  let s:found = getline(s:line)[s:column - 1]
  let s:id = synID(s:line, s:column, 1)
  let s:group = synIDattr(s:id, 'name')
  let s:ok = s:kind ==# 'plain' ? index(s:all, s:group) < 0 : index(s:groups[s:kind], s:group) >= 0
  if s:found !=# s:char || !s:ok
    call s:Fail(printf('%s:%s %s is in "%s", expected %s as %s', s:line, s:column, s:found, s:group, s:char, s:kind))
  elseif s:kind !=# 'plain' && synIDattr(synIDtrans(s:id), 'name') ==# s:group
    call s:Fail(s:group . ' is linked to no highlight group')
  endif
endfor

" The compiler's messages as the quickfix list reads them: with and without a
" column, for the whole file, warnings, and other output left out.
let g:beatsmith_compiler = $BEATSMITH
compiler beatsmith
let s:messages = [
      \ ['/songs/a b.drum:12:7: error: bad note', '/songs/a b.drum', 12, 7, 'E'],
      \ ['/songs/a.drum:3: error: SET TEMPO: 0 is below 4', '/songs/a.drum', 3, 0, 'E'],
      \ ['/songs/a.drum:4: warning: intro is unknown', '/songs/a.drum', 4, 0, 'W'],
      \ ['/songs/a.drum: error: nothing to play', '/songs/a.drum', 0, 0, 'E'],
      \ ['***   File Successfully created   ***', '', 0, 0, ''],
      \ ]
for [s:text, s:file, s:lnum, s:col, s:type] in s:messages
  let s:entries = filter(getqflist({'lines': [s:text], 'efm': &l:errorformat}).items, 'v:val.valid')
  let s:want = s:file ==# '' ? [] : [[fnamemodify(s:file, ':p'), s:lnum, s:col, s:type, 1]]
  let s:have = map(copy(s:entries), '[fnamemodify(bufname(v:val.bufnr), ":p"), v:val.lnum, v:val.col, toupper(v:val.type), v:val.text !=# ""]')
  if s:have != s:want
    call s:Fail('message "' . s:text . '" reads as ' . string(s:have) . ', expected ' . string(s:want))
  endif
endfor

" :make checks the broken sample with the compiler: its three bad tokens of
" line 8, each at its column.
silent make
let s:entries = filter(getqflist(), 'v:val.valid')
let s:have = map(copy(s:entries), '[fnamemodify(bufname(v:val.bufnr), ":p"), v:val.lnum, v:val.col, toupper(v:val.type)]')
let s:want = map([17, 20, 25], '[fnamemodify($SAMPLE, ":p"), 8, v:val, "E"]')
if s:have != s:want
  call s:Fail(':make gave ' . string(s:have) . ', expected ' . string(s:want))
endif
" A good file is only checked: nothing is reported and no MIDI file is written.
let s:good = fnamemodify($SAMPLE, ':p:h') . '/good.drum'
call writefile(['RAW [a]=48', '[a]'], s:good)
execute 'edit ' . fnameescape(s:good)
compiler beatsmith
silent make
if !empty(filter(getqflist(), 'v:val.valid')) || v:shell_error != 0
  call s:Fail(':make on a good file gave ' . string(getqflist()) . ', status ' . v:shell_error)
endif
if filereadable(fnamemodify(s:good, ':r') . '.mid')
  call s:Fail(':make wrote ' . fnamemodify(s:good, ':r') . '.mid: it only checks')
endif

if !empty(s:failures)
  call writefile(s:failures, $FAILURES)
  cquit
endif
qall!
