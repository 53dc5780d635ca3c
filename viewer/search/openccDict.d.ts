// opencc-js ships its dictionaries as modules without type declarations; each default-exports one table as
// "source target|source target|…".
declare module 'opencc-js/dict/*' {
  const table: string;
  export default table;
}
